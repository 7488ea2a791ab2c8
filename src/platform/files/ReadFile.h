#pragma once
// The files the library reads by their names are opened here, so that no name can hang a reading, fill the
// memory, or make the bytes checked differ from the bytes used.
//
// The name is opened once, read-only and without waiting (O_NONBLOCK: a FIFO with no writer, or a device,
// would otherwise hold the opening or the first read for good). What was opened is then checked on its
// descriptor, never on the name again: it must be a regular file (a link at the name is followed and the file
// it leads to is what is checked, so a link to /dev/zero is refused as a device), no larger than the limit of
// its kind. Every byte is read through that same descriptor, and a file that grows past the limit while it is
// read is refused as well: a reading never holds more than the limit (and one byte).
//
// A refusal is a ReadError whose message, in the user's language, names what the file is ("o arquivo de
// retorno"), gives its name and says what happened; why() tells the cases apart for a caller that has its own
// words for one of them, reason() is the sentence without the name.

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

namespace zorla::files {

// What a file is, for its size limit and its name in the messages.
enum class Kind {
    File,             // a file of no kind below, read whole: 1 GiB
    ReturnFile,       // a bank's return file: 64 MiB (a CNAB 400 file of 150,000 titles is 60 MB)
    Certificate,      // a client certificate in PEM or DER, its chain and key beside it: 1 MiB
    PrivateKey,       // a private key in PEM or DER: 1 MiB
    Pfx,              // a PKCS#12 file: 1 MiB
    CaCertificates,   // the certificates trusted for a server: 16 MiB (a system's whole bundle is 0.2 MB)
    Spreadsheet,      // a workbook (.xls, .xlsx, .ods): 64 MiB
    SpreadsheetText,  // the text an office suite converted a workbook into: 256 MiB
    Settings,         // a settings file (INI): 1 MiB
    Translations,     // a file of texts in several languages: 16 MiB
    Image,            // a picture (a bank's logo): 16 MiB
};

// The most bytes a file of the kind may hold.
qint64 maxSize(Kind kind);
// The kind's name in the messages, article included ("o arquivo de retorno"), in the user's language.
QString kindText(Kind kind);
// A size as the user reads it: "2.048,0 MB (2.147.483.648 bytes)".
QString sizeText(qint64 bytes);

class ReadError : public Error {
public:
    enum class Why {
        NotFound,    // no file at the name (or a folder on its way is missing)
        NotAllowed,  // the user may not read it
        CannotOpen,  // any other failure of the opening
        NotRegular,  // a folder, a FIFO, a device, a socket
        TooLarge,    // above the kind's limit, at the opening or while read
        ReadFailed,  // the system failed a read
    };
    ReadError(Why why, const QString& message, const QString& reason)
        : Error(message), why_(why), reason_(reason) {}
    Why why() const { return why_; }
    // What happened, one sentence without the file's name ("Não é um arquivo comum, e sim uma pasta.").
    const QString& reason() const { return reason_; }

private:
    Why why_;
    QString reason_;
};

// A file opened by its name for reading, as above; its descriptor closes with it.
class FileForReading {
public:
    // Throws ReadError.
    FileForReading(const QString& path, Kind kind);
    ~FileForReading();
    FileForReading(const FileForReading&) = delete;
    FileForReading& operator=(const FileForReading&) = delete;

    const QString& path() const { return path_; }
    Kind kind() const { return kind_; }
    // For reading in a caller's own way (pread, in parts); never closed by the caller.
    int descriptor() const { return descriptor_; }
    // The size found at the opening.
    qint64 size() const { return size_; }
    // The bytes from `offset` to the end, bytes added since the opening included; a file grown past the limit
    // or a failed read throws ReadError. A buffer given up on the way (grown, or thrown away on a failure) is
    // wiped first: a key read here leaves no stray copy behind.
    QByteArray readFrom(qint64 offset) const;
    QByteArray readAll() const { return readFrom(0); }

private:
    QString path_;
    Kind kind_;
    int descriptor_ = -1;
    qint64 size_ = 0;
};

// The whole file: FileForReading(path, kind).readAll().
QByteArray readFile(const QString& path, Kind kind);

}  // namespace zorla::files
