#pragma once
// The fixture every contract suite derives from: one backend per test (see
// contract_backend.h), and small helpers the suites share.

#include "contract/contract_backend.h"
#include "result_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vq::contract {

class ContractTest : public ::testing::Test {
  protected:
    void SetUp() override {
        backend_ = makeContractBackend();
        ASSERT_NE(backend_, nullptr);
    }
    void TearDown() override { backend_.reset(); }

    ContractBackend& backend() { return *backend_; }
    Machine& machine() { return backend_->machine(); }
    Files& files() { return machine().files(); }
    Registry& registry() { return machine().registry(); }

    // A path in the scratch folder.
    std::string at(const std::string& name) { return backend_->scratchFolder() + "\\" + name; }
    // A key below the scratch key ("" for the scratch key itself).
    std::string keyAt(const std::string& name) {
        return name.empty() ? backend_->scratchKey() : backend_->scratchKey() + "\\" + name;
    }

    // The names findFiles gives for a pattern, sorted ("." and ".." included;
    // none when nothing matched).
    std::vector<std::string> found(const std::string& pattern) {
        std::vector<std::string> names;
        (void)files().findFiles(pattern, [&](const FoundFile& f) {
            names.push_back(f.name);
            return true;
        });
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string readText(const std::string& path) {
        std::string data;
        if (!files().readFile(path, data)) return "<unreadable>";
        return data;
    }

  private:
    std::unique_ptr<ContractBackend> backend_;
};

} // namespace vq::contract
