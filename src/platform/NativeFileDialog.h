#pragma once
#include "platform/Prompter.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The program's open and save dialog. It lists a folder by the file system's own bytes
// (NativePath), so files whose names are not UTF-8 (GB18030 names from older Windows programs,
// Latin-1 ones) are listed, open by their shown or typed name, and a save over one of them
// replaces that very file. (Qt's own dialog cannot: Qt leaves such names out of every listing
// and cannot spell them.) A path typed into the name field and Enter answer it, as in Qt's.
class NativeFileDialog : public QDialog
{
public:
    explicit NativeFileDialog(const FileQuestion& question);

    // The chosen file (its text, as NativePath decodes it), empty until accepted.
    QString selectedFile() const { return m_selected; }
    // The folder listed and the names in it, folders first (each with "/" at its end).
    QString folder() const { return m_folder; }
    QStringList listedNames() const;
    // Puts a name or path into the name field.
    void selectFile(const QString& name);

    // Answers with the name field (or enters the folder it or the current entry names);
    // stays open when the name cannot be the answer, saying why.
    void accept() override;

private:
    void setFolder(const QString& folder);
    void list();
    void enter(QTreeWidgetItem* item);
    bool answerWith(QString path);
    QStringList currentPatterns() const;

    FileQuestion m_question;
    QString m_folder;
    QString m_selected;
    QComboBox* m_lookIn = nullptr;
    QTreeWidget* m_entries = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_types = nullptr;
    QPushButton* m_acceptButton = nullptr;
};
