#include "import/engine/FalhaLeitura.h"

#include "framework/Concorrencia.h"
#include "import/boxes/ConsistenciaImportacao.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/format/Text.h"

#include <QRegularExpression>

namespace zorla {

const QString kFalhaSemLinha =
    QStringLiteral("\rA falha ocorreu na gravação dos itens e não se refere a uma linha do arquivo.");

std::optional<RecusaCopia> RecusaDaCopia(const QString& texto)
{
    // "CONTEXT:  COPY importacao_produto_item, line 5000, column numero_caixa: ..." (or its translation), a
    // line of its own when a trigger's context comes first.
    static const QRegularExpression contexto(
        QStringLiteral("\\n[ \\t]*(?:[A-Z]+:\\s+)?COPY [^,\\n]+, \\S+ (\\d+)(?:, \\S+ (\\w+))?[^\\n]*"));
    const QRegularExpressionMatch m = contexto.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    QString resto = texto;
    resto.remove(m.capturedStart(), m.capturedLength());
    return RecusaCopia{m.captured(1).toLongLong(), m.captured(2).toUpper(), resto.trimmed()};
}

bool FalhaDaLinha(const std::exception& e)
{
    return TextoFalhaServidor(e).isEmpty();
}

QString DetalheServidor(QString texto)
{
    // The line of a copy's context quotes the row it had reached, as the file's own data.
    for (std::optional<RecusaCopia> r = RecusaDaCopia(texto); r; r = RecusaDaCopia(texto)) {
        static const QRegularExpression contexto(
            QStringLiteral("\\n[ \\t]*(?:[A-Z]+:\\s+)?COPY [^,\\n]+, \\S+ \\d+[^\\n]*"));
        texto.remove(contexto);
    }
    // The row a constraint refused, as the server quotes it: the file's values again.
    static const QRegularExpression linhaRecusada(
        QStringLiteral("\\n?[ \\t]*(?:[A-Z]+:\\s+)?(?:Failing row contains|A linha que falhou contém)[^\\n]*"));
    texto.remove(linhaRecusada);
    // The server's files by their place in its data folder, quoted ("base/16384/16385.1", "/var/lib/...") or not
    // ("relation base/16384/16385"): the place says nothing the clerk can act on.
    static const QRegularExpression citado(QStringLiteral("\\s*\"[^\"\\n]*/[^\"\\n]*\""));
    static const QRegularExpression solto(QStringLiteral(
        "\\s*(?<![\\w/])(?:/|(?:base|global|pg_tblspc|pg_wal|pg_xact|pg_multixact|pg_subtrans|pg_logical|pg_replslot|"
        "pg_commit_ts|pg_notify|pg_serial|pg_snapshots|pg_twophase|pg_stat_tmp|pg_stat|pg_dynshmem)/)[^\\s\":,]*"));
    texto.remove(citado);
    texto.remove(solto);
    return texto;
}

QString QuebrasCr(QString texto)
{
    texto.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    texto.replace(u'\n', u'\r');
    return texto;
}

QString TextoFalhaServidor(const std::exception& e)
{
    const auto* d = dynamic_cast<const db::DbError*>(&e);
    if (!d || d->lostConnection())
        return {};
    // A lock wait past its limit or a deadlock: another user's work, told as every screen tells it.
    if (ConflitoConcorrencia(e))
        return MensagemConcorrencia;
    // By SQLSTATE, or by its class where the code has two characters; the first that matches.
    static const struct {
        const char16_t* estado;
        const char* texto;
    } textos[] = {
        {u"57014", "Um comando foi cancelado no servidor do banco de dados."},
        {u"40001", "O servidor do banco de dados interrompeu a operação porque ela conflitou com a de outro usuário."},
        {u"53100", "O disco do servidor do banco de dados está cheio."},
        {u"53200", "O servidor do banco de dados ficou sem memória."},
        {u"53", "O servidor do banco de dados ficou sem recursos para a operação."},
        {u"42501", "O usuário do banco de dados não tem permissão para gravar a importação."},
        {u"58", "O servidor do banco de dados não conseguiu ler ou gravar os seus arquivos."},
        {u"57", "O servidor do banco de dados interrompeu a operação."},
        {u"XX", "O servidor do banco de dados teve uma falha interna."},
    };
    const QString& estado = d->sqlState();
    QString texto;
    for (const auto& t : textos)
        if (estado.startsWith(QStringView(t.estado))) {
            texto = QString::fromUtf8(t.texto);
            break;
        }
    if (texto.isEmpty())
        return {};
    if (estado == u"57014" && d->primary().contains(QLatin1String("statement timeout")))
        texto = QStringLiteral("O servidor do banco de dados interrompeu um comando que passou do tempo máximo de "
                               "execução permitido (statement_timeout).");
    return texto + QStringLiteral(" Nada foi gravado; tente de novo e, se a falha continuar, avise o administrador "
                                  "do banco de dados.\rDetalhe do servidor: ")
           + QuebrasCr(DetalheServidor(d->primary())).simplified();
}

QString TextoCaractereSemCodificacao(const std::exception& e)
{
    const auto* d = dynamic_cast<const db::DbError*>(&e);
    if (!d || d->lostConnection() || d->sqlState() != QLatin1String("22P05"))
        return {};
    // 'character with byte sequence 0xe2 0x82 0xac in encoding "UTF8" has no equivalent in encoding "LATIN1"': the
    // character's bytes as the library sent them (UTF-8) and the last encoding named, in the server's words
    // whatever the language of its messages.
    static const QRegularExpression umByte(QStringLiteral("0x([0-9a-fA-F]{2})"));
    static const QRegularExpression ultimoNome(QStringLiteral("\"([A-Za-z0-9_]+)\"[^\"]*$"));
    QByteArray bytes;
    for (QRegularExpressionMatchIterator m = umByte.globalMatch(d->primary()); m.hasNext();)
        bytes += char(m.next().captured(1).toUInt(nullptr, 16));
    const QString caractere = fmt::isValidUtf8(bytes) ? fmt::decodeUtf8Part(bytes) : QString();
    const QList<uint> pontos = caractere.toUcs4();
    QString texto = pontos.size() == 1
                        ? QStringLiteral("O arquivo contém o caractere \"%1\" (U+%2), que o banco de dados não pode gravar")
                              .arg(caractere, QString::number(pontos.front(), 16).toUpper().rightJustified(4, u'0'))
                        : QStringLiteral("O arquivo contém um caractere que o banco de dados não pode gravar");
    const QString codificacao = ultimoNome.match(d->primary()).captured(1);
    texto += codificacao.isEmpty() ? QStringLiteral(": a codificação dos seus textos não o tem.")
                                   : QStringLiteral(": ele guarda os textos em %1.").arg(codificacao);
    return texto + QStringLiteral(" Nada foi gravado. Substitua esse caractere no arquivo e importe-o novamente."
                                  "\rDetalhe do servidor: ")
           + QuebrasCr(DetalheServidor(d->primary())).simplified();
}

QString TextoFalhaImportacao(const std::exception& e)
{
    if (QString servidor = TextoFalhaServidor(e); !servidor.isEmpty())
        return servidor;
    if (QString caractere = TextoCaractereSemCodificacao(e); !caractere.isEmpty())
        return caractere;
    if (const auto* d = dynamic_cast<const db::DbError*>(&e)) {
        // A lost connection keeps its own text, which says where the loss met the work (libpq's detail went to
        // the log when the loss was met).
        if (d->lostConnection())
            return QuebrasCr(d->message());
        return QuebrasCr(DetalheServidor(d->message()));
    }
    if (const auto* z = dynamic_cast<const zorla::Error*>(&e))
        return z->message();
    return QString::fromLocal8Bit(e.what());
}

void ConfereImportacaoLeitura(db::Database& banco, double idImportacao)
{
    db::Query q(&banco);
    q.setSql(QStringLiteral("SELECT STATUS\n"
                            "  FROM ZORLA_VEN.IMPORTACAO_PRODUTO\n"
                            " WHERE ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO\n"
                            "   FOR KEY SHARE"));
    q.paramByName(u"ID_IMPORTACAO_PRODUTO").setAsFloat(idImportacao);
    q.open();
    const QString status = q.isEmpty() ? QStringLiteral("excluída") : q.field(u"STATUS").asString();
    q.close();
    if (status != QLatin1String("P") && status != QLatin1String("D"))
        throw ImportacaoAlteradaLeitura(TextoImportacaoAlterada(idImportacao, status));
}

void ConfereImportacaoRecusada(db::Database& banco, std::optional<db::Transaction>& leitura, double idImportacao)
{
    leitura.reset();
    // Read in a transaction of its own, which waits for another user's hold on the import's row (a generation
    // under way, an edit) no longer than the lock wait: past it the import is that user's, and the refusal is
    // the reading's own, told as such. It writes nothing: its end rolls it back.
    const db::Transaction confere(banco);
    try {
        const EsperaTravas espera(banco);
        ConfereImportacaoLeitura(banco, idImportacao);
    } catch (const std::exception& e) {
        if (!db::isConnectionLost(e) && ConflitoConcorrencia(e))
            return;
        throw;
    }
}

}  // namespace zorla
