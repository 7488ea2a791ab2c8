// What the tour's steps share: screenshots, names, the list's rows, typing as a user does.
#include "Tour.h"

#include "CertificadoAvulsoWindow.h"
#include "CertificatePrint.h"
#include "CertificateWindow.h"
#include "HostMainWindow.h"
#include "HostSession.h"
#include "LibraryHandle.h"

#include "platform/PlatformText.h"
#include "platform/textprint/PdfOutput.h"
#include "platform/textprint/PreviewDialog.h"
#include "platform/textprint/TextGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <QSpinBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>
#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QMessageBox>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace demo {

bool save(QWidget& w, const QDir& out, const QString& name)
{
    const QString path = out.filePath(name);
    if (!w.grab().save(path)) {
        std::fprintf(stderr, "demohost: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("demohost: %s\n", qPrintable(path));
    return true;
}

// "Outras Informações" -> "outras-informacoes", for file names.
QString slug(const QString& caption)
{
    const QString d = QString(caption).remove(QLatin1Char('&')).normalized(QString::NormalizationForm_D);
    QString r;
    for (const QChar c : d) {
        if (c.unicode() < 128 && c.isLetterOrNumber())
            r += c.toLower();
        else if ((c.isSpace() || c == QLatin1Char('-')) && !r.isEmpty() && !r.endsWith(QLatin1Char('-')))
            r += QLatin1Char('-');
    }
    while (r.endsWith(QLatin1Char('-')))
        r.chop(1);
    return r;
}

QString numbered(int& number, const QString& name)
{
    return QStringLiteral("%1-%2.png").arg(number++, 2, 10, QLatin1Char('0')).arg(name);
}

// Makes the list's row of that order current (the list's dataset follows the grid's current row).
bool selectOrder(QTableView& grid, int id)
{
    QAbstractItemModel* model = grid.model();
    if (!model)
        return false;
    int column = 0;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Número"))
            column = c;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex index = model->index(r, column);
        if (model->data(index).toString().trimmed() == QString::number(id)) {
            grid.setCurrentIndex(index);
            QApplication::processEvents();
            return true;
        }
    }
    return false;
}

// What a user sees of a text field, for the tour's log.
QString textOf(QWidget& parent, const char* name)
{
    auto* edit = parent.findChild<QLineEdit*>(QString::fromLatin1(name));
    return edit ? edit->text() : QStringLiteral("?");
}

// Types digits into a field as the keyboard would (the field's mask places them) and leaves it with Tab,
// so that its exit step runs.
void typeAndLeave(QLineEdit& edit, const QString& digits)
{
    edit.setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    edit.deselect();
    edit.setCursorPosition(0);
    for (const QChar c : digits) {
        const int key = Qt::Key_0 + c.digitValue();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&edit, &release);
    }
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(&edit, &tab);
    QApplication::processEvents();
}

void typeText(QLineEdit& edit, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&edit, &press);
    }
}

// Chooses the type box's row whose text contains the given text, as a click in its list would.
bool chooseType(QComboBox& tipo, const QString& text)
{
    const int index = tipo.findText(text, Qt::MatchContains);
    if (index < 0)
        return false;
    tipo.setCurrentIndex(index);
    emit tipo.activated(index);
    QApplication::processEvents();
    return true;
}

}  // namespace demo
