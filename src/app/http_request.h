#pragma once
// THttpRequest: one HTTP exchange on the user-interface thread, as the log
// upload uses it: a multipart POST of form variables, the reply read in
// blocks (bounded), inflated when it is gzip, and kept as lines.

#include "app/multipart_body.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vq {

class Files;
class Internet;

inline constexpr const char* RequestAgent = "orvandel-request";
// The longest the exchange may take to connect, to send its body (a whole
// log), and to wait for each part of the reply.
inline constexpr std::uint32_t RequestConnectTimeoutMs = 15000;
inline constexpr std::uint32_t RequestSendTimeoutMs = 60000;
inline constexpr std::uint32_t RequestReceiveTimeoutMs = 30000;

class THttpRequest {
  public:
    explicit THttpRequest(Internet& internet) : internet_(internet) {}

    // A URL without "://" gets "http://" in front.
    void setURL(const std::string& url);
    const std::string& URL() const { return url_; }
    // Upper-cased.
    void setRequestMethod(const std::string& method);
    const std::string& RequestMethod() const { return method_; }
    // Multipart mode also makes the request a POST.
    void setMultipartPOST(bool on);
    bool MultipartPOST() const { return multipart_; }

    std::string postStr;
    std::string getStr;
    std::string ContentType;

    // Each returns "" or the error message.
    std::string AddMultipartVar(const std::string& name, const std::string& value);
    std::string AddMultipartStream(const std::string& name, const std::string& bytes);
    std::string AddMultipartFile(const std::string& name, Files& files, const std::string& path);

    // One exchange; "" on success, else what went wrong. The multipart
    // variables are emptied at the end either way.
    std::string Execute();
    std::string ExecuteUrl(const std::string& url) {
        setURL(url);
        return Execute();
    }

    std::string ResponseBody;
    std::vector<std::string> ResponseLines;
    std::vector<std::string> Cookies;
    std::vector<std::string> RawHeaders;
    // After each block read, with the bytes read so far.
    std::function<void(std::uint64_t received)> OnPacketRead;

  private:
    std::string exchange();

    Internet& internet_;
    std::string url_;
    std::string method_ = "GET";
    bool multipart_ = false;
    MultipartVariables variables_;
};

} // namespace vq
