#include "QtUserServices.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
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
    QFileDialog dialog(QApplication::activeWindow());
    PrepareDialog(dialog, options.filter, options.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (options.allowMultiSelect)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        dialog.setFileMode(options.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!options.initialFolder.empty())
        dialog.setDirectory(Text(options.initialFolder));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    paths.clear();
    for (const QString& file : dialog.selectedFiles())
        paths.push_back(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()).toStdString());
    EnterFolderOf(dialog.selectedFiles().front());
    return true;
}

bool CQtUserServices::ChooseSaveFile(const CSaveFileOptions& options, std::string& path) {
    QFileDialog dialog(QApplication::activeWindow());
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
