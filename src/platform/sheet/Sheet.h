#pragma once
// Spreadsheets read as text: the first sheet of a workbook (.xls, .xlsx, .ods, ... whatever the office suite
// opens, judged by content) as rows of cell texts, each cell's value written as text, not as the cell's
// display format shows it.
//
// OfficeSheetReader converts the file with LibreOffice headless into a tab-separated UTF-8 text and parses
// it (RFC 4180). Each call runs soffice in a private profile and output folder, in its own process group,
// under the pt_BR.UTF-8 locale (dates "05/03/2024 14:30:00", decimal comma), killed with its children after
// a timeout. Settings, from the environment:
//   ZORLA_SOFFICE          the soffice program (default "soffice", looked up on PATH)
//   ZORLA_SOFFICE_TIMEOUT  seconds a conversion may take (default 60)
// The workbook is read once (readWorkbook: platform/files, a spreadsheet's size limit) and the suite converts a
// private copy of those bytes, so a caller that keeps the file keeps the bytes that were read.
// Every failure (no program, no locale, unreadable file, a file the suite cannot load, a crash, the
// timeout) is a SheetError whose message, in Portuguese, says what happened and carries the suite's text.

#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace zorla::sheet {

using Grid = QList<QStringList>;

class SheetError : public Error {
public:
    explicit SheetError(const QString& message) : Error(message) {}
};

// Records of an RFC 4180 text: cells separated by `separator`, a cell in double quotes may hold the separator,
// line breaks (kept as they are) and doubled quotes; a record ends at CR LF or LF. A final line break ends
// the last record and starts none. A byte-order mark at the start is skipped.
Grid parseCsv(const QString& text, QChar separator = u',');

// A cell text of exactly the form "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss" rewritten as "dd/mm/yyyy" or
// "dd/mm/yyyy hh:mm:ss"; any other text as it is.
QString isoDateAsBrazilian(const QString& cell);

// The bytes of the workbook at path, read as platform/files reads every named file: a FIFO, a device, a folder
// or a file past a spreadsheet's size limit is refused at once. Throws SheetError: "O arquivo "<path>" não
// existe ou não pode ser lido." when there is no file or it may not be read, the file layer's message otherwise.
QByteArray readWorkbook(const QString& path);

class SheetReader {
public:
    virtual ~SheetReader() = default;
    // The first sheet of the file: readFirstSheetOf(readWorkbook(path), path).
    Grid readFirstSheet(const QString& path);
    // The first sheet of a workbook's bytes, read from path (which names it in the messages): its rows up to
    // the last one the suite exports, each as its cells' texts (rows may differ in length). Throws SheetError.
    virtual Grid readFirstSheetOf(const QByteArray& workbook, const QString& path) = 0;
};

class OfficeSheetReader : public SheetReader {
public:
    struct Settings {
        QString soffice = QStringLiteral("soffice");
        double timeoutSeconds = 60;
        // ZORLA_SOFFICE and ZORLA_SOFFICE_TIMEOUT over the defaults.
        static Settings fromEnvironment();
    };

    OfficeSheetReader() : OfficeSheetReader(Settings::fromEnvironment()) {}
    explicit OfficeSheetReader(Settings settings) : settings_(std::move(settings)) {}

    // The failures' texts are the library's own; what soffice wrote goes to the log (category zorla.sheet).
    // While soffice runs, events other than the user's input are processed, so that the screens repaint
    // and show the busy cursor.
    Grid readFirstSheetOf(const QByteArray& workbook, const QString& path) override;

    // The soffice program's absolute path when it names an executable file (directly or on PATH); empty
    // otherwise.
    QString program() const;
    bool available() const { return !program().isEmpty(); }
    // Whether the pt_BR.UTF-8 locale the conversion runs under is installed.
    static bool brazilianLocaleInstalled();

    const Settings& settings() const { return settings_; }

private:
    Settings settings_;
};

}  // namespace zorla::sheet
