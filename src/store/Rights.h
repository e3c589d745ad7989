#pragma once

namespace store {

// The seven rights of a program account. The run state holds the logged-on
// account's rights as this same struct.
struct Rights {
    bool CreateSystem = false;
    bool ReadPrintPinning = false;
    bool IssueKeys = false;
    bool AddEditProgramUsers = false;
    bool AddEditKeyUsers = false;
    bool AlterKeyInformation = false;
    bool RunReports = false;

    bool operator==(const Rights&) const = default;
};

} // namespace store
