#pragma once

#include "UserServices.h"

#include <QString>

// The desktop's services through Qt: its file dialogs, the override cursor and the live
// keyboard state. A confirmed chooser makes the chosen file's folder the working directory,
// as the classic choosers do, so the next run starts where the user last worked.
class CQtUserServices final : public IUserServices {
public:
    bool ChooseOpenFiles(const COpenFileOptions& options, std::vector<std::string>& paths) override;
    bool ChooseSaveFile(const CSaveFileOptions& options, std::string& path) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    bool IsShiftHeld() const override;
};

// A "label|pattern|...||" filter as Qt name filters: "label (patterns)". Patterns separated by
// ';' become space-separated, and "*.*" matches every file, as it does on the classic desktop.
QStringList QtNameFilters(std::string_view filter);
