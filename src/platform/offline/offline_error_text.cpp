/*
 * Looks up the English message text for a Windows error code in a constant table built at compile
 * time. The table holds code and text pairs, and windowsErrorText scans it from front to back.
 * Nothing is changed at run time, so the lookup keeps no state between calls. A code without a row
 * gives the empty string, and the caller must then supply its own wording.
 */
#include "platform/offline/offline_error_text.h"

#include "platform/win_error.h"

namespace vq {

namespace {

// One row of the table. `text` points at a string literal, which lasts for the whole program, so
// rows can be returned at any time and copied into a std::string.
struct ErrorText {
    // Compared by plain equality, so the row's code must be exactly the value the caller holds.
    std::uint32_t code;
    // Returned unchanged, placeholders such as "%1" included; filling them in is left to the
    // caller.
    const char* text;
};

// The codes of win_error.h, worded as an English Windows words them.
constexpr ErrorText Texts[] = {
    {WinError::Success, "The operation completed successfully."},
    {WinError::InvalidFunction, "Incorrect function."},
    {WinError::FileNotFound, "The system cannot find the file specified."},
    {WinError::PathNotFound, "The system cannot find the path specified."},
    {WinError::AccessDenied, "Access is denied."},
    {WinError::InvalidHandle, "The handle is invalid."},
    {WinError::NotEnoughMemory,
     "Not enough memory resources are available to process this command."},
    {WinError::BadFormat, "An attempt was made to load a program with an incorrect format."},
    {WinError::InvalidData, "The data is invalid."},
    {WinError::NotSameDevice, "The system cannot move the file to a different disk drive."},
    {WinError::NoMoreFiles, "There are no more files."},
    {WinError::NotReady, "The device is not ready."},
    {WinError::WriteFault, "The system cannot write to the specified device."},
    {WinError::ReadFault, "The system cannot read from the specified device."},
    {WinError::GenFailure, "A device attached to the system is not functioning."},
    {WinError::SharingViolation,
     "The process cannot access the file because it is being used by another process."},
    {WinError::FileExists, "The file exists."},
    {WinError::InvalidParameter, "The parameter is incorrect."},
    {WinError::DiskFull, "There is not enough space on the disk."},
    {WinError::InsufficientBuffer, "The data area passed to a system call is too small."},
    {WinError::InvalidName, "The filename, directory name, or volume label syntax is incorrect."},
    {WinError::NegativeSeek,
     "An attempt was made to move the file pointer before the beginning of the file."},
    {WinError::DirNotEmpty, "The directory is not empty."},
    {WinError::AlreadyExists, "Cannot create a file when that file already exists."},
    {WinError::BadExeFormat, "%1 is not a valid Win32 application."},
    {WinError::EnvVarNotFound,
     "The system could not find the environment option that was entered."},
    {WinError::MoreData, "More data is available."},
    {WinError::WaitTimeout, "The wait operation timed out."},
    {WinError::NoMoreItems, "No more data is available."},
    {WinError::DirectoryInvalid, "The directory name is invalid."},
    {WinError::PartialCopy,
     "Only part of a ReadProcessMemory or WriteProcessMemory request was completed."},
    {WinError::DependentServicesRunning,
     "A stop control has been sent to a service that other running services are dependent on."},
    {WinError::InvalidServiceControl, "The requested control is not valid for this service."},
    {WinError::ServiceRequestTimeout,
     "The service did not respond to the start or control request in a timely fashion."},
    {WinError::ServiceAlreadyRunning, "An instance of the service is already running."},
    {WinError::ServiceDisabled, "The service cannot be started, either because it is disabled or "
                                "because it has no enabled devices associated with it."},
    {WinError::ServiceDoesNotExist,
     "The specified service does not exist as an installed service."},
    {WinError::ServiceCannotAcceptControl,
     "The service cannot accept control messages at this time."},
    {WinError::ServiceNotActive, "The service has not been started."},
    {WinError::NoAssociation,
     "No application is associated with the specified file for this operation."},
    {WinError::InvalidIconHandle, "Invalid icon handle."},
    {WinError::DllNotFound,
     "One of the library files needed to run this application cannot be found."},
    {WinError::UnsupportedType, "Data of this type is not supported."},
    {WinError::ResourceDataNotFound,
     "The specified image file did not contain a resource section."},
    {WinError::ResourceTypeNotFound,
     "The specified resource type cannot be found in the image file."},
};

} // namespace

// The search is linear and stops at the first row whose code matches. Row order only matters if
// two rows ever share a code, in which case the earlier row wins.
std::string windowsErrorText(std::uint32_t code) {
    for (const ErrorText& e : Texts)
        if (e.code == code) return e.text;
    // An empty result is how a caller tells an unknown code from a known one, since every row in
    // the table has non-empty text.
    return "";
}

} // namespace vq
