#pragma once
// Why an operation on a named file failed, from the system's error number, in the user's language: the words
// the messages of the file layer and of its callers put after the file's name. The system's own text stands
// for an error they do not name.

#include <QString>

namespace zorla::files {

// A file to be read, as a sentence: "Não há arquivo com esse nome.", "O usuário não tem permissão para lê-lo.".
QString readFailureReason(int error);

// A file to be written, as the words after "Não foi possível gravar o arquivo "<name>": ": "a pasta onde ele
// seria gravado não existe", "o disco está cheio".
QString failureReason(int error);

}  // namespace zorla::files
