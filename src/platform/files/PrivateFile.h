#pragma once
// Every file the library writes is opened here, so that no other account's link or file at the name is
// ever written through and nothing the library writes can be read by another account.
//
// A name that does not exist is created new: O_CREAT | O_EXCL (a link at the name, even one that leads
// nowhere, counts as existing and is never followed), mode 0600. What happens to a name that exists depends on
// who chose it:
//
//   Suffix      the library chose the name in a shared folder (the boleto's PDF in the temporary folder): the
//               name is never opened; the next free one is taken, "name-1.ext" to "name-99.ext", then
//               "name-" and six random letters and digits.
//   ReplaceOwn  the user chose the name in a save dialog that asked before replacing it: the file is emptied
//               and written only when it is a regular file of the user's own (not a link, not another
//               account's) with no other name (a hard link's second name would receive it too); anything else
//               is refused and left as it is.
//   AppendOwn   a log the caller names: appended to only when it is such a file; anything else is refused.
//
// A file replaced or appended to is made private (0600) before a byte is written, whatever mode it had: what
// the library writes (a payer's name and document in the PIX log) is never left readable by other accounts.
//
// The file opens write-only (AppendOwn: for appending) on the descriptor created here; QFile closes it.

#include "platform/files/FailureReason.h"

#include <QFile>
#include <QIODevice>
#include <QString>

namespace zorla::files {

enum class IfExists { Suffix, ReplaceOwn, AppendOwn };

// Opens file on path as above and answers the name opened (path itself unless a suffix was added). On a
// failure it answers an empty text and, when error is given, the reason in the user's language.
QString openForWriting(QFile& file, const QString& path, IfExists ifExists, QString* error = nullptr);

// Writes bytes as the whole file at a path the user chose, all or nothing, by the rule of ReplaceOwn: into a new
// private file beside it (openForWriting, Suffix, on the name followed by ".tmp"), on disk, then renamed over
// the name, which must hold nothing or a regular file of the user's own (a link, a folder, a FIFO or another
// account's file there is refused and left as it is). The name then holds a new private file; a hard link's other
// name keeps the former bytes, untouched. On a failure the name holds what it held, nothing is left beside it,
// and the answer is false with the reason in error (the user's language).
bool replaceWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Writes every byte to the descriptor; false with the system's error number in error when a write fails (a write
// cut short is tried again for the rest, which tells why).
bool writeAll(int descriptor, const char* data, qint64 size, int& error);

// A device that writes into a file opened by openForWriting (its QFile's handle()), for writers that take a
// QIODevice (QPdfWriter), keeping the system's error of the first write that fails: QFile keeps none when a write
// is cut short, as a full disk cuts it. Buffered; close() writes the rest. The descriptor stays its QFile's.
class DescriptorWriter : public QIODevice {
public:
    explicit DescriptorWriter(int descriptor);
    ~DescriptorWriter() override;

    bool isSequential() const override { return true; }
    void close() override;
    // Whether a write failed, and why (failureReason); nothing is written after the first failure.
    bool failed() const { return error_ != 0; }
    QString reason() const { return failureReason(error_); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool flushBuffer();

    int descriptor_;
    QByteArray buffer_;
    int error_ = 0;
};

}  // namespace zorla::files
