/*
 * Runs the open and save dialog on paths kept as text, leaving it to NativePath to find the bytes
 * they stand for on the disk. Moving to a folder goes through setFolder(), which stores it,
 * refills the look-in box and calls list(); a change of file type calls list() alone. The accept
 * button and an activated file both end in accept(), which makes the typed name absolute and
 * passes it to answerWith(). The dialog is accepted when answerWith() returns true, and by then it
 * has stored the answer in m_selected.
 */
#include "platform/NativeFileDialog.h"

#include "platform/NameFilter.h"
#include "platform/NativePath.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>

#include <unistd.h>

namespace {

// Item data on column 0 that marks folders; enter(), accept() and listedNames() go by it, not by
// the icon or the text.
constexpr int kIsDirRole = Qt::UserRole + 1;

// The patterns of a Qt name filter: "XML户型(*.xml *.XML)" gives "*.xml", "*.XML"; a filter
// without parentheses is its own list.
QStringList patternsOf(const QString& filter)
{
    // Takes the first pair of parentheses that has no other parentheses inside.
    const QRegularExpressionMatch inParens = QRegularExpression(QStringLiteral("\\(([^()]*)\\)")).match(filter);
    const QString list = inParens.hasMatch() ? inParens.captured(1) : filter;
    return list.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool matchesAny(const QString& name, const QStringList& patterns)
{
    // A filter such as "Files ()" yields no patterns and so lets each name through.
    if (patterns.isEmpty())
        return true;
    for (const QString& pattern : patterns) {
        // The converted pattern must fit the whole name and minds case: "*.xml" does not match
        // "A.XML" unless the filter names "*.XML" too.
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern));
        if (re.match(name).hasMatch())
            return true;
    }
    return false;
}

// The process's folder as text, by its bytes.
QString currentFolder()
{
    // With a null buffer getcwd() allocates the text itself, so it has to be freed here; free()
    // accepts the null of a failed call.
    char* bytes = ::getcwd(nullptr, 0);
    const QString text = bytes ? NativePath::decode(QByteArray(bytes)) : QDir::currentPath();
    ::free(bytes);
    return text;
}

QString absolute(const QString& path, const QString& base)
{
    const QString joined = QDir::isAbsolutePath(path) ? path : base + QLatin1Char('/') + path;
    // Cleaning resolves ".." in the text, so "/home/a/.." becomes "/home"; the up button relies on
    // this.
    return QDir::cleanPath(joined);
}

QString sizeText(qint64 bytes)
{
    // Units are steps of 1024 with one decimal: 1536 bytes shows as 1.5 KB.
    return QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

// Creates the widgets first, then the layout and connections, and calls setFolder() near the end,
// because that fills m_lookIn and m_entries and reads the current type from m_types.
NativeFileDialog::NativeFileDialog(const FileQuestion& question)
    : QDialog(question.parent), m_question(question)
{
    setObjectName(QStringLiteral("NativeFileDialog"));
    setWindowTitle(question.caption);
    setSizeGripEnabled(true);
    resize(640, 420);

    m_lookIn = new QComboBox(this);
    m_lookIn->setObjectName(QStringLiteral("lookIn"));
    m_lookIn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* up = new QToolButton(this);
    up->setObjectName(QStringLiteral("up"));
    up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up->setToolTip(tr("上一级"));
    // Without focus of its own, the button leaves the keyboard where it was when it is clicked.
    up->setFocusPolicy(Qt::NoFocus);

    m_entries = new QTreeWidget(this);
    m_entries->setObjectName(QStringLiteral("entries"));
    m_entries->setHeaderLabels({tr("名称"), tr("大小"), tr("修改日期")});
    m_entries->setRootIsDecorated(false);
    m_entries->setUniformRowHeights(true);
    m_entries->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_entries->header()->setStretchLastSection(false);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("fileName"));
    m_types = new QComboBox(this);
    m_types->setObjectName(QStringLiteral("fileType"));
    for (const QString& filter : question.filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts))
        m_types->addItem(filter.trimmed());
    // There is always a current type this way; its pattern "*" matches each name.
    if (m_types->count() == 0)
        m_types->addItem(tr("所有文件 (*)"));

    m_acceptButton = new QPushButton(question.mode == FileQuestion::Save ? tr("保存") : tr("打开"), this);
    m_acceptButton->setObjectName(QStringLiteral("acceptButton"));
    m_acceptButton->setDefault(true);
    auto* cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // An auto-default button becomes the default when it gets the focus; this keeps Enter tied to
    // the accept button.
    cancel->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    auto* lookInLabel = new QLabel(tr("查找范围："), this);
    lookInLabel->setBuddy(m_lookIn);
    auto* top = new QHBoxLayout;
    top->addWidget(m_lookIn);
    top->addWidget(up);
    grid->addWidget(lookInLabel, 0, 0);
    grid->addLayout(top, 0, 1, 1, 2);
    grid->addWidget(m_entries, 1, 0, 1, 3);
    auto* nameLabel = new QLabel(tr("文件名："), this);
    nameLabel->setBuddy(m_name);
    grid->addWidget(nameLabel, 2, 0);
    grid->addWidget(m_name, 2, 1);
    grid->addWidget(m_acceptButton, 2, 2);
    auto* typeLabel = new QLabel(tr("文件类型："), this);
    typeLabel->setBuddy(m_types);
    grid->addWidget(typeLabel, 3, 0);
    grid->addWidget(m_types, 3, 1);
    grid->addWidget(cancel, 3, 2);
    setTabOrder(m_name, m_entries);
    setTabOrder(m_entries, m_types);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_acceptButton, &QPushButton::clicked, this, &NativeFileDialog::accept);
    connect(up, &QToolButton::clicked, this, [this] { setFolder(m_folder + QStringLiteral("/..")); });
    // activated() comes from the user's choice and not from changes made in code, so refilling the
    // box in setFolder() does not call setFolder() again.
    connect(m_lookIn, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { setFolder(m_lookIn->itemData(index).toString()); });
    // Connected after the types were added, since the first addItem() already changes the current
    // index and would list before a folder is set.
    connect(m_types, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { list(); });
    // Folders leave the name field alone, so a name typed for saving survives browsing. The item
    // is null when the list is cleared.
    connect(m_entries, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item && !item->data(0, kIsDirRole).toBool())
            m_name->setText(item->text(0));
    });
    connect(m_entries, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { enter(item); });

    setFolder(question.folder.isEmpty() ? QStringLiteral(".") : question.folder);
    m_name->setFocus();
}

QStringList NativeFileDialog::currentPatterns() const
{
    return patternsOf(m_types->currentText());
}

void NativeFileDialog::setFolder(const QString& folder)
{
    // The process's folder matters for a relative folder from the question; the calls made from
    // inside the dialog pass absolute paths.
    const QString target = absolute(folder, currentFolder());
    // A target that is not a folder changes nothing: the old folder and its listing stay.
    if (!NativePath::isDir(target))
        return;
    m_folder = target;
    m_lookIn->clear();
    // The folder and the folders above it, the nearest first.
    for (QString at = m_folder;;) {
        m_lookIn->addItem(style()->standardIcon(QStyle::SP_DirIcon), at, at);
        if (at == QLatin1String("/"))
            break;
        // From "/home/a" the box gets "/home/a", "/home" and "/". The last slash of "/home" is at
        // 0, where left(0) would be empty, so the root is written out and ends the loop.
        const int slash = int(at.lastIndexOf(QLatin1Char('/')));
        at = slash <= 0 ? QStringLiteral("/") : at.left(slash);
    }
    m_lookIn->setCurrentIndex(0);
    list();
}

void NativeFileDialog::list()
{
    m_entries->clear();
    QList<NativePath::Entry> found = NativePath::entries(m_folder);
    // Folders come before files, and each group is ordered by the rules of the user's locale;
    // NativePath::entries() returns them unsorted.
    std::sort(found.begin(), found.end(), [](const NativePath::Entry& a, const NativePath::Entry& b) {
        if (a.isDir != b.isDir)
            return a.isDir;
        return a.name.localeAwareCompare(b.name) < 0;
    });
    const QStringList patterns = currentPatterns();
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const NativePath::Entry& e : found) {
        // Names with a leading dot are left out of the list but can still be opened by typing
        // them.
        if (e.name.startsWith(QLatin1Char('.')))
            continue;
        // The type filter applies to files alone, otherwise there would be no folders left to
        // browse into.
        if (!e.isDir && !matchesAny(e.name, patterns))
            continue;
        auto* item = new QTreeWidgetItem(m_entries);
        item->setText(0, e.name);
        item->setIcon(0, e.isDir ? folderIcon : fileIcon);
        item->setData(0, kIsDirRole, e.isDir);
        if (!e.isDir)
            item->setText(1, sizeText(e.size));
        item->setText(2, QDateTime::fromSecsSinceEpoch(e.modifiedSeconds).toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    }
    // Sized after filling, to fit the new texts; the name column stretches over what remains.
    m_entries->resizeColumnToContents(1);
    m_entries->resizeColumnToContents(2);
}

QStringList NativeFileDialog::listedNames() const
{
    QStringList names;
    for (int i = 0; i < m_entries->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_entries->topLevelItem(i);
        names << item->text(0) + (item->data(0, kIsDirRole).toBool() ? QStringLiteral("/") : QString());
    }
    return names;
}

// Nothing is checked yet: accept() later trims the text and resolves it against m_folder, so an
// absolute path works as well as a bare name.
void NativeFileDialog::selectFile(const QString& name)
{
    m_name->setText(name);
}

void NativeFileDialog::enter(QTreeWidgetItem* item)
{
    if (!item)
        return;
    if (item->data(0, kIsDirRole).toBool()) {
        setFolder(m_folder + QLatin1Char('/') + item->text(0));
        return;
    }
    // A file goes through the name field and accept(), so an activated entry passes the same
    // checks as a typed name.
    m_name->setText(item->text(0));
    accept();
}

void NativeFileDialog::accept()
{
    // Answered already (Enter on an entry both activates it and presses the default button).
    if (!m_selected.isEmpty())
        return;
    // Enter on a folder of the list goes into it.
    QTreeWidgetItem* current = m_entries->currentItem();
    // The focus decides: with the cursor in the name field, a folder still current in the list
    // does not take Enter away from the typed name.
    if (m_entries->hasFocus() && current && current->data(0, kIsDirRole).toBool()) {
        enter(current);
        return;
    }
    const QString typed = m_name->text().trimmed();
    if (typed.isEmpty())
        return;
    // Closing is left to the base class and happens only after m_selected is set; a refused name
    // leaves the dialog open for another try.
    if (answerWith(absolute(typed, m_folder)))
        QDialog::accept();
}

// Expects an absolute, cleaned path. Either stores the answer in m_selected and returns true, or
// returns false with m_selected untouched and the dialog still usable.
bool NativeFileDialog::answerWith(QString path)
{
    // In both modes the name of a folder is a move, not an answer. The field is cleared so that
    // the next Enter does not repeat it.
    if (NativePath::isDir(path)) {
        setFolder(path);
        m_name->clear();
        return false;
    }
    const QString shown = QDir::toNativeSeparators(path);
    if (m_question.mode == FileQuestion::Open) {
        // Links are followed, and the target has to be a regular file.
        if (!NativePath::isFile(path)) {
            QMessageBox::warning(this, windowTitle(), tr("%1\n找不到文件。\n请检查文件名是否正确。").arg(shown));
            return false;
        }
        m_selected = path;
        return true;
    }
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // As the desktop's own save dialogs do: a name typed without a suffix gets the selected
    // file type's (the question's own default where that type names none).
    const QString typeSuffix = NameFilter::firstSuffix(m_types->currentText());
    const QString suffix = typeSuffix.isEmpty() ? m_question.defaultSuffix : typeSuffix;
    // With the type "*.xml", "plan" becomes "plan.xml", while "plan.v2" stays as it is because it
    // already has a dot. The test looks at the name alone, so dots in folder names do not count.
    if (!suffix.isEmpty() && !name.contains(QLatin1Char('.')))
        path += QLatin1Char('.') + suffix;
    const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')));
    // For "/plan.xml" the part before the last slash is empty and stands for the root.
    if (!NativePath::isDir(folder.isEmpty() ? QStringLiteral("/") : folder)) {
        QMessageBox::warning(this, windowTitle(),
                             tr("%1\n文件夹不存在。\n请检查文件名是否正确。").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // Asked after the suffix was added, so the question concerns the file that will really be
    // replaced. No is the default button, so a stray Enter keeps the old file.
    if (NativePath::exists(path)) {
        const auto answer =
            QMessageBox::warning(this, windowTitle(), tr("%1 已存在。\n要替换它吗？").arg(QDir::toNativeSeparators(path)),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return false;
    }
    m_selected = path;
    return true;
}
