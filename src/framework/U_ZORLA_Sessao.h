#pragma once
// The session parameters that the host leaves for the library in zorla.zorla_session.

#include <QString>
#include <QStringList>

namespace zorla {

// Reads the rows of zorla.zorla_session whose name begins with "*BDE*", in n_value order, as lines of
// the name without "*BDE*", "=" and the value, each line followed by a line break; then deletes those
// rows (no commit: the delete lives in the session's transaction mode). Runs on "Data_Base".
QString LeParametrosSessaoBDE();

// Splits a text into lines as a parameter list takes it: at CR, LF or CR LF; a final line break adds no
// empty line.
QStringList textToLines(const QString& text);

}  // namespace zorla
