#include "app/qt_dialogs.h"

#include "app/local_paths.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QValidator>

namespace pelvanox {

namespace {

constexpr int kInputMaxLength = 255;

QString title() { return QGuiApplication::applicationDisplayName(); }

std::optional<std::string> runFileDialog(QWidget* parent, const std::string& filter, std::string& name,
                                         QFileDialog::AcceptMode mode)
{
    const auto dialog = makeFileDialog(parent, filter, name, mode);
    dialog->exec();
    return fileDialogChoice(*dialog, name);
}

}  // namespace

std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, const std::string& filter, const std::string& name,
                                            QFileDialog::AcceptMode mode)
{
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setAcceptMode(mode);
    // No check that the file exists and no prompt before overwriting: a typed name is passed on.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setNameFilter(qtFilter(filter));
    // A name that ends in '/' is the folder to start in, with no file chosen yet.
    const QString shown = QFile::decodeName(QByteArray::fromStdString(name));
    if (!name.empty() && name.back() == '/') dialog->setDirectory(shown);
    else if (!name.empty()) dialog->selectFile(shown);
    return dialog;
}

std::optional<std::string> fileDialogChoice(const QFileDialog& dialog, std::string& name)
{
    if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    name = localPathBytes(dialog.selectedFiles().first());
    return name;
}

QValidator::State Latin1Validator::validate(QString& input, int&) const
{
    for (QChar c : input)
        if (c.unicode() > 0xFF) return Invalid;
    return Acceptable;
}

QString qtFilter(const std::string& filter)
{
    const QStringList parts = QString::fromLocal8Bit(filter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString pattern = QString(parts[i + 1]).replace(';', ' ');
        filters << (description == parts[i + 1] ? pattern : description + " (" + pattern + ")");
    }
    if (parts.size() % 2 == 1 && !parts.last().isEmpty()) filters << parts.last();
    return filters.join(";;");
}

QString boxText(const std::string& text)
{
    QString shown = QString::fromLocal8Bit(text);
    shown.replace("\r\n", "\n");
    shown.replace('\r', '\n');
    return shown;
}

std::optional<std::string> QtDialogs::openFile(const std::string& filter, std::string& name)
{
    return runFileDialog(parent_, filter, name, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtDialogs::saveFile(const std::string& filter, std::string& name)
{
    return runFileDialog(parent_, filter, name, QFileDialog::AcceptSave);
}

void QtDialogs::message(const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon, title(), boxText(text), QMessageBox::Ok, parent_);
    box.exec();
}

bool QtDialogs::confirm(const std::string& text)
{
    QMessageBox box(QMessageBox::Question, title(), boxText(text), QMessageBox::Yes | QMessageBox::No, parent_);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

std::unique_ptr<QInputDialog> makeInputDialog(QWidget* parent, const std::string& caption,
                                              const std::string& prompt, const std::string& initial)
{
    auto dialog = std::make_unique<QInputDialog>(parent);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setWindowTitle(QString::fromLatin1(caption));
    dialog->setLabelText(QString::fromLatin1(prompt));
    // The box shows a name up to its first NUL byte.
    dialog->setTextValue(QString::fromLatin1(initial.c_str()));
    if (auto* edit = dialog->findChild<QLineEdit*>()) {
        edit->setMaxLength(kInputMaxLength);
        edit->setValidator(new Latin1Validator(edit));
    }
    return dialog;
}

std::string QtDialogs::inputQuery(const std::string& caption, const std::string& prompt,
                                  const std::string& initial)
{
    auto dialog = makeInputDialog(parent_, caption, prompt, initial);
    if (dialog->exec() != QDialog::Accepted) return initial;
    return dialog->textValue().toLatin1().toStdString();
}

}  // namespace pelvanox
