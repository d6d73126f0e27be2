#include "QtUserServices.h"

#include "DialogOwner.h"
#include "QtMessageBox.h"
#include "ResourceIds.h"
#include "StringTable.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void PrepareDialog(QFileDialog& dialog, std::string_view filter, const std::string& title) {
    const QStringList filters = QtNameFilters(filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.front());
    }
    if (!title.empty())
        dialog.setWindowTitle(Text(title));
}

void EnterFolderOf(const QString& path) {
    QDir::setCurrent(QFileInfo(path).absolutePath());
}

// The names in the chooser's name field: each between quotes when there are quotes, otherwise
// the whole text; relative to the folder shown, "~/" meaning the home folder.
QStringList NamesInField(const QString& text, const QDir& folder) {
    QStringList names;
    if (text.contains('"')) {
        const QStringList parts = text.split('"');
        for (qsizetype i = 1; i < parts.size(); i += 2)
            names << parts[i];
    } else {
        names << text;
    }
    QStringList paths;
    for (QString name : names) {
        if (name.isEmpty())
            continue;
        if (name.startsWith(QStringLiteral("~/")))
            name = QDir::home().filePath(name.mid(2));
        paths << QDir::cleanPath(folder.absoluteFilePath(name));
    }
    return paths;
}

// Qt's own chooser answers with the names it could select in its list whenever some are
// selected there, and typing a name selects it only while the filter in force shows it: of
// "b.bmp" "a.tim" typed under "*.tim", b.bmp was lost. The name field holds every chosen
// name, typed or picked (picking in the list writes the picked names there), so the choice is
// read from it; a name that names no file keeps the chooser open with a message.
class COpenFilesDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    QStringList ChosenFiles() const { return m_chosen; }

    void accept() override {
        const auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        m_chosen = field ? NamesInField(field->text(), directory()) : QStringList();
        // A native chooser has no such field and answers with every name itself.
        if (m_chosen.isEmpty())
            m_chosen = selectedFiles();
        const bool mustExist = fileMode() == ExistingFile || fileMode() == ExistingFiles;
        for (const QString& path : m_chosen) {
            if (mustExist && !QFileInfo::exists(path)) {
                CQtMessageBox().Show(
                    IDS_FILE_NOT_FOUND,
                    FormatString(IDS_FILE_NOT_FOUND, QFileInfo(path).fileName().toStdString()),
                    MsgIcon::Warning, MsgButtons::Ok, nullptr);
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    QStringList m_chosen;
};

} // namespace

QStringList QtNameFilters(std::string_view filter) {
    QStringList filters;
    for (const auto& [label, pattern] : ParseFileFilter(filter)) {
        QStringList patterns = Text(pattern).split(';', Qt::SkipEmptyParts);
        for (QString& one : patterns) {
            one = one.trimmed();
            if (one == "*.*")
                one = "*";
        }
        // The label usually shows its patterns already, "PlayStation TIM(*.tim)"; Qt shows
        // the patterns it uses in their place.
        QString shown = Text(label);
        shown.remove(QRegularExpression("\\s*\\([^()]*\\)\\s*$"));
        filters << QString("%1 (%2)").arg(shown, patterns.join(' '));
    }
    return filters;
}

bool CQtUserServices::ChooseOpenFiles(const COpenFileOptions& options, std::vector<std::string>& paths) {
    COpenFilesDialog dialog(DialogOwner());
    PrepareDialog(dialog, options.filter, options.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (options.allowMultiSelect)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        dialog.setFileMode(options.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!options.initialFolder.empty())
        dialog.setDirectory(Text(options.initialFolder));
    const QStringList chosen = dialog.exec() == QDialog::Accepted ? dialog.ChosenFiles() : QStringList();
    if (chosen.isEmpty())
        return false;
    paths.clear();
    for (const QString& file : chosen)
        paths.push_back(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()).toStdString());
    EnterFolderOf(chosen.front());
    return true;
}

bool CQtUserServices::ChooseSaveFile(const CSaveFileOptions& options, std::string& path) {
    QFileDialog dialog(DialogOwner());
    PrepareDialog(dialog, options.filter, options.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.overwritePrompt);
    dialog.setDefaultSuffix(Text(options.defaultExtension));
    if (!options.defaultName.empty()) {
        const QFileInfo proposed(Text(options.defaultName));
        if (proposed.path() != ".")
            dialog.setDirectory(proposed.absolutePath());
        dialog.selectFile(proposed.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString chosen = QFileInfo(dialog.selectedFiles().front()).absoluteFilePath();
    path = ApplyDefaultExtension(QDir::toNativeSeparators(chosen).toStdString(), options.defaultExtension);
    EnterFolderOf(chosen);
    return true;
}

void CQtUserServices::BeginWaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CQtUserServices::EndWaitCursor() {
    QApplication::restoreOverrideCursor();
}

bool CQtUserServices::IsShiftHeld() const {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}
