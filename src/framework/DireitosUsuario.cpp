/*
 * Fetches the session's three rights flags as one row and turns each into a bool, true at exactly
 * 1.
 */
#include "framework/DireitosUsuario.h"

#include "platform/db/Query.h"

namespace zorla {

DireitosUsuario LeDireitosUsuario()
{
    db::Query q;
    // A NULL from a function becomes 0 here, so it forbids nothing.
    q.setSql(QStringLiteral("SELECT coalesce(pkg_zorla.get_NO_INSERT(),0) NO_INSERT, "
                            "coalesce(pkg_zorla.get_NO_UPDATE(),0) NO_UPDATE, "
                            "coalesce(pkg_zorla.get_NO_DELETE(),0) NO_DELETE from DUAL"));
    q.open();
    DireitosUsuario d;
    d.NO_Insert = q.field(u"NO_INSERT").asFloat() == 1;
    d.NO_Update = q.field(u"NO_UPDATE").asFloat() == 1;
    d.NO_Delete = q.field(u"NO_DELETE").asFloat() == 1;
    return d;
}

}  // namespace zorla
