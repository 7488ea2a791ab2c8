// Whole files read by name, apart from the text routines so that a program built of those alone (a fuzz
// target) needs no file layer.
#include "platform/format/Text.h"

namespace zorla::fmt {

QByteArray readFileBytes(const QString& path, files::Kind kind)
{
    return files::readFile(path, kind);
}

QString readTextFile(const QString& path, files::Kind kind)
{
    return decodeText(files::readFile(path, kind));
}

}  // namespace zorla::fmt
