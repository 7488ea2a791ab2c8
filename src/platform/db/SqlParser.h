#pragma once
// Named parameters in a statement's text. ":NAME" becomes "$n", one number per distinct name,
// compared without regard to case; a name may start with a digit (":1"). Quoted strings, quoted
// identifiers, dollar-quoted bodies and comments are left alone, and so are "::" (a cast) and ":="
// (an assignment).

#include <QString>
#include <QStringList>

namespace zorla::db {

struct ParsedSql {
    QString text;       // the statement with "$1", "$2", ... in place of the names
    QStringList names;  // distinct names in order of first appearance, as first written
};

ParsedSql parseSql(const QString& sql);

// True when a statement's text holds nothing but blanks and comments: such a statement is not sent.
bool isBlankSql(const QString& sql);

}  // namespace zorla::db
