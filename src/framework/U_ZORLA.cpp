/*
 * Gives the library its small database lookups, sequence numbers, SQL text editing and checks of
 * fiscal numbers, as free functions that keep no data between calls. A typical lookup makes its
 * own db::Query, binds its parameters, opens it and reads the first row. What a missing row means
 * differs: BuscaValor and EmpresaAtual return an invalid variant, BuscaRegistro a null pointer,
 * and the sequence functions throw. InsereClausulaIn and LimpaClausulaIn belong together, as both
 * work on the rows of one key.
 */
#include "framework/U_ZORLA.h"
#include "platform/PlatformText.h"

#include "platform/db/DbError.h"

#include "framework/Rotinas.h"
#include "platform/Error.h"
#include "platform/format/ConversionError.h"
#include "platform/db/Query.h"

#include <QRegularExpression>

#include <climits>
#include <unistd.h>

namespace zorla {

namespace {

// Blanks and control characters at either end go, as the original's trimming did.
QString trimmed(const QString& s)
{
    // b and e bound the part kept, e excluded. Two blanks, "ab" and a line feed give b = 2 and e =
    // 4, hence mid(2, 2); a text of blanks alone ends with b = e and an empty result.
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

// Upper case for the letters a to z only; every other character stays as it is.
QString asciiUpper(QString s)
{
    // Accented letters are left alone, so "São" becomes "SãO".
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return s;
}

// Writes a decimal point whatever the locale. Seven digits for a float hide the noise of widening
// it: 0.1f gives 0.1, not 0.100000001490116. Large values turn to an exponent, such as 1e+15 for a
// double. Types other than float and double pass through a 64-bit integer.
QString numberText(const QVariant& v)
{
    if (v.typeId() == QMetaType::Float)
        return QString::number(double(v.toFloat()), 'g', 7);
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return QString::number(v.toLongLong());
}

// The text a value is sent as when the server is to read it as a literal of the column's type.
QString literalText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Float:
    case QMetaType::Double:
        return numberText(v);
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight counts as no time of day, so such a value is sent as its date alone.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default:
        return db::variantToText(v);
    }
}

// Adds to the SQL of q, which must come in empty. The caller still has to bind the key value as
// parameter 1 before opening.
void selectByKey(db::Query& q, const QString& Tabela, const QString& Campos, const QString& CampoChave,
                 const QString& Condicao)
{
    q.sql().add(QStringLiteral("SELECT ") + Campos + QStringLiteral(" FROM ") + Tabela + QStringLiteral(" WHERE ")
                + CampoChave + QStringLiteral(" = :1"));
    // The parentheses keep an OR inside the condition from escaping the key: with A = 1 OR B = 2
    // unbracketed, rows with B = 2 would match under any key.
    if (!Condicao.isEmpty())
        q.sql().add(QStringLiteral("AND (") + Condicao + QStringLiteral(")"));
}

enum class ColunaClausula { Nenhuma, Numero, Data, Caracter };

// Types outside this list, among them bool, 64-bit integers and an invalid variant, give Nenhuma,
// on which InsereClausulaIn throws.
ColunaClausula colunaDoValor(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
        return ColunaClausula::Numero;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return ColunaClausula::Data;
    case QMetaType::QString:
        return ColunaClausula::Caracter;
    default:
        return ColunaClausula::Nenhuma;
    }
}

QString hostName()
{
    // gethostname may leave a cut name without its terminator; the zeroed buffer, whose last byte
    // is kept out of the size passed, makes sure there is one.
    char buf[HOST_NAME_MAX + 1] = {};
    if (gethostname(buf, sizeof buf - 1) != 0)
        return QString();
    // The original read the computer name into a buffer of 16 characters.
    return QString::fromLocal8Bit(buf).left(15);
}

}  // namespace

QString RazaoSocialDaEmpresa(double empresa)
{
    // Zero or less stands for all companies and needs no query.
    if (empresa <= 0)
        return QStringLiteral("<Todas>");
    db::Query q;
    q.setSql(QStringLiteral("select RAZAO_SOCIAL NOME from ZORLA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q.paramByName(u"empresa").setAsFloat(empresa);
    q.open();
    return asciiUpper(q.field(u"NOME").asString());
}

std::optional<QImage> LogotipoEmpresa()
{
    try {
        db::Query q;
        // Without a logo the caller goes on: a failed read undoes only itself.
        const db::StatementSavepoints soEla(q.database());
        q.sql().add(QStringLiteral("SELECT LOGOTIPO FROM ZORLA_FIS.EMPRESA"));
        // The company comes from the database session, not from the caller.
        q.sql().add(QStringLiteral(" WHERE CODIGO_EMPRESA = pkg_zorla.get_empresa()"));
        q.open();
        if (q.isEmpty() || q.fieldAt(0).isNull())
            return std::nullopt;
        QImage img;
        if (!img.loadFromData(q.fieldAt(0).value().toByteArray()))
            return std::nullopt;
        return img;
    } catch (...) {
        // Any failure, even a lost connection, looks to the caller like a company without a logo.
        return std::nullopt;
    }
}

QString UsuarioBanco()
{
    db::Query q;
    // USER is a reserved word, hence the quotes around the alias.
    q.setSql(QStringLiteral("select current_user \"USER\" from dual"));
    q.open();
    return q.fieldAt(0).asString();
}

QVariant BuscaValor(const QString& Tabela, const QString& Campos, const QString& CampoChave,
                    const QString& Condicao, const QVariant& Valor)
{
    db::Query q;
    selectByKey(q, Tabela, Campos, CampoChave, Condicao);
    // The key goes as text for the server to convert, so a date is sent as 2024-05-01 whatever the
    // locale. BuscaRegistro binds the value as it is instead.
    q.paramByName(u"1").setAsString(literalText(Valor));
    q.open();
    // A missing row gives an invalid variant. Of several rows or columns, the first field of the
    // first row is returned.
    if (q.isEmpty())
        return QVariant();
    return q.fieldAt(0).value();
}

std::unique_ptr<db::Params> BuscaRegistro(const QString& Tabela, const QString& Campos, const QString& CampoChave,
                                          const QString& Condicao, const QVariant& Valor)
{
    db::Query q;
    selectByKey(q, Tabela, Campos, CampoChave, Condicao);
    q.paramByName(u"1").setValue(Valor);
    q.open();
    if (q.isEmpty())
        return nullptr;
    auto params = std::make_unique<db::Params>();
    for (int i = 0; i < q.fieldCount(); ++i) {
        const db::Field& f = q.fieldAt(i);
        // Each parameter takes the field's name and type, but its value is handed over as text.
        // Only the first row is copied.
        db::Param& p = params->add(f.name());
        p.setType(f.type());
        p.setValue(f.asString());
    }
    return params;
}

QVariant ValorConfiguracao(const QString& coluna)
{
    db::Query q;
    q.setSql(QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM ZORLA.CONFIG_ZORLA"));
    q.open();
    if (q.isEmpty())
        return QVariant();
    return q.fieldAt(0).value();
}

QVariant EmpresaAtual()
{
    db::Query q;
    q.setSql(QStringLiteral("select pkg_zorla.get_empresa() EMPRESA from dual"));
    q.open();
    if (q.isEmpty())
        return QVariant();
    return QVariant(int(q.fieldAt(0).asInteger()));
}

namespace {
// The name goes bound and is resolved by the server, so no caller's text ever becomes SQL.
const char16_t* const kSqlSequencial = u"SELECT nextval(CAST(:seq AS regclass)) SEQUENCIAL FROM DUAL";
}  // namespace

// Takes one number from the sequence. PostgreSQL does not give numbers back on a rollback, so gaps
// are normal. Other errors than a lost connection are replaced by the message naming the sequence,
// including the one thrown below for a null result, which keeps the same text on its way through
// the handlers.
double ProximoSequencial(const QString& sequencia)
{
    const QString nome = trimmed(sequencia);
    const QString falha = QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!");
    try {
        db::Query q;
        q.setSql(QString::fromUtf16(kSqlSequencial));
        q.paramByName(u"seq").setAsString(nome);
        q.open();
        // A blank name binds as NULL, and nextval of NULL is NULL rather than an error.
        if (q.isEmpty() || q.fieldAt(0).isNull())
            throw zorla::Error(falha);
        return q.fieldAt(0).asFloat();
    } catch (const std::exception& e) {
        // A lost connection says so: the sequence is not what failed.
        if (db::isConnectionLost(e))
            throw;
        throw zorla::Error(falha);
    } catch (...) {
        throw zorla::Error(falha);
    }
}

std::vector<double> ProximosSequenciais(const QString& sequencia, int quantidade)
{
    const QString nome = trimmed(sequencia);
    const QString falha = QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!");
    std::vector<double> valores;
    // Asking for nothing touches neither the server nor the sequence, and the name is not checked.
    if (quantidade <= 0)
        return valores;
    valores.reserve(size_t(quantidade));
    try {
        // One statement: the values in the order the server takes them.
        db::Query q;
        // generate_series gives one row per number wanted, so a quantity of 3 calls nextval three
        // times in a single round trip.
        q.setSql(QStringLiteral("SELECT nextval(CAST(:seq AS regclass)) SEQUENCIAL\n"
                                "  FROM generate_series(1, CAST(:quantidade AS integer))"));
        q.paramByName(u"seq").setAsString(nome);
        q.paramByName(u"quantidade").setAsInteger(quantidade);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            if (q.fieldAt(0).isNull())
                throw zorla::Error(falha);
            valores.push_back(q.fieldAt(0).asFloat());
        }
        // Callers get exactly the quantity asked for or an exception, not a shorter list.
        if (valores.size() != size_t(quantidade))
            throw zorla::Error(falha);
    } catch (const std::exception& e) {
        // A lost connection says so: the sequence is not what failed.
        if (db::isConnectionLost(e))
            throw;
        throw zorla::Error(falha);
    } catch (...) {
        throw zorla::Error(falha);
    }
    return valores;
}

QDateTime DataHoraServidor()
{
    db::Query q;
    // clock_timestamp moves on within a transaction, where now() would stay at its start.
    // timestamp(0) rounds to whole seconds, so 12:00:00.6 becomes 12:00:01.
    q.setSql(QStringLiteral("SELECT clock_timestamp()::timestamp(0) \"Data\" FROM DUAL"));
    q.open();
    return q.fieldAt(0).asDateTime();
}

int EntidadeAtiva(double idEntidade)
{
    db::Query q;
    q.sql().add(QStringLiteral(" select ativa "));
    q.sql().add(QStringLiteral("   from zorla_ven.entidade "));
    q.sql().add(QStringLiteral("  where id_entidade = :id_entidade "));
    q.paramByName(u"id_entidade").setAsFloat(idEntidade);
    q.open();
    // An unknown entity gives 0, the same result as a stored 0.
    if (q.isEmpty())
        return 0;
    return int(q.fieldAt(0).asInteger());
}

// Removes the whole list kept under one key. InsereClausulaIn only adds rows, so values from an
// earlier use of the key stay until this is called.
void LimpaClausulaIn(int chave)
{
    db::Query q;
    q.setSql(QStringLiteral("DELETE FROM ZORLA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.paramByName(u"Chave").setAsInteger(chave);
    q.execSQL();
}

void InsereClausulaIn(int chave, const QVariant& valor)
{
    QString coluna, dados, texto;
    switch (colunaDoValor(valor)) {
    case ColunaClausula::Numero:
        // The closing parenthesis ends the column list begun in the INSERT below. The full text
        // reads INSERT INTO ZORLA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS ).
        coluna = QStringLiteral("NUMERO ) ");
        dados = QStringLiteral(":DADOS");
        texto = numberText(valor);
        break;
    case ColunaClausula::Data: {
        coluna = QStringLiteral("DATA )");
        // Read day, month and year in that order whatever the session's DateStyle, and the time of day
        // as written: to_timestamp would pass through the session's time zone and shift a time that
        // falls in a daylight-saving gap.
        dados = QStringLiteral("to_date(:DADOS, 'DD/MM/YYYY') + "
                               "CAST(coalesce(nullif(substr(:DADOS, 12), ''), '00:00:00') AS time)");
        const QDateTime dt = valor.toDateTime();
        // "01/05/2024 13:45:00" has its time from position 12 on, where the SQL above cuts it. At
        // midnight the text has only 10 characters, the cut is empty and coalesce supplies
        // 00:00:00.
        texto = dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                         : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        break;
    }
    case ColunaClausula::Caracter:
        coluna = QStringLiteral("CARACTER ) ");
        dados = QStringLiteral(":DADOS");
        texto = valor.toString();
        break;
    case ColunaClausula::Nenhuma:
        throw zorla::Error(QStringLiteral("Tipo de dado inválido!"));
    }
    db::Query q;
    q.setSql(QStringLiteral("INSERT INTO ZORLA.CLAUSULA_IN ( CHAVE , ") + coluna + QStringLiteral("VALUES ( :CHAVE , ")
             + dados + QStringLiteral(" )"));
    q.paramByName(u"CHAVE").setAsInteger(chave);
    q.paramByName(u"DADOS").setAsString(texto);
    q.execSQL();
}

QString SubstituiTexto(const QString& texto, const QString& padrao, const QString& substituto)
{
    // An empty pattern would be found at every position without moving on, and the loop would not
    // end.
    if (padrao.isEmpty())
        return texto;
    QString r;
    qsizetype from = 0;
    // The search goes on after the text just replaced and never looks into the substitute.
    // Replacing "aa" by "a" in "aaa" therefore gives "aa", and a substitute that contains the
    // pattern does no harm.
    for (qsizetype at; (at = texto.indexOf(padrao, from, Qt::CaseSensitive)) >= 0; from = at + padrao.size()) {
        r += QStringView(texto).mid(from, at - from);
        r += substituto;
    }
    r += QStringView(texto).mid(from);
    return r;
}

QString UneLinhas(const QString& texto)
{
    db::SqlText linhas(texto);  // splits on CR LF, CR or LF, as a list of lines does
    QString r;
    for (const QString& l : linhas.lines()) {
        // An empty line still adds its blank, so "a", an empty line and "b" come out with two
        // blanks between them.
        r += trimmed(l);
        r += QLatin1Char(' ');
    }
    return trimmed(r);
}

void AlternaBlocosSQL(db::Query& query, const QStringList& blocos, bool Ativar)
{
    QString sql = query.sql().text();
    for (const QString& x : blocos) {
        const QString inicioAtivo = QStringLiteral("/*") + x + QStringLiteral("(I)*/");
        const QString fimAtivo = QStringLiteral("/*") + x + QStringLiteral("(F)*/");
        const QString inicioInativo = QStringLiteral("/*") + x + QStringLiteral("(R)");
        const QString fimInativo = x + QStringLiteral("(R)*/");
        const QString& inicio = Ativar ? inicioInativo : inicioAtivo;
        const QString& fim = Ativar ? fimInativo : fimAtivo;
        const QString& novoInicio = Ativar ? inicioAtivo : inicioInativo;
        const QString& novoFim = Ativar ? fimAtivo : fimInativo;

        // Each search goes on after the block just switched, and the end marker is sought from its start
        // marker on: the same blocks as searching the whole text again, without ever looping on markers
        // out of order.
        qsizetype from = 0;
        for (;;) {
            const qsizetype a = sql.indexOf(inicio, from);
            if (a < 0)
                break;
            const qsizetype b = sql.indexOf(fim, a);
            // A start marker without an end leaves the rest of the text unchanged for this name.
            if (b < 0)
                break;
            QString bloco = sql.mid(a, b + fim.size() - a);
            bloco.replace(inicio, novoInicio);
            bloco.replace(fim, novoFim);
            // Colons are doubled while a block is off and halved when it comes back. A cast
            // written :: becomes :::: and returns as ::, so the round trip restores the text.
            if (Ativar)
                bloco.replace(QLatin1String("::"), QLatin1String(":"));
            else
                bloco.replace(QLatin1String(":"), QLatin1String("::"));
            sql = sql.left(a) + bloco + sql.mid(b + fim.size());
            // Counted with the new length, as the markers and colons have changed the block's
            // size.
            from = a + bloco.size();
        }
    }
    query.setSql(sql);
}

QString NomeEstacao()
{
    const QString cliente = qEnvironmentVariable("ClientName");
    const QString t = trimmed(cliente);
    // The trimmed name decides, but the name as read is returned. "PC1" has fewer than 4
    // characters and gives way to the host name, while "pc01" is kept and returned as PC01.
    const bool usaComputador = t.isEmpty() || t == QLatin1String("Console") || t == QLatin1String("MS Sans Serif")
                               || t.size() < 4 || cliente.contains(QLatin1Char('?'))
                               || cliente.contains(QChar(0x00FF));
    return asciiUpper(usaComputador ? hostName() : cliente);
}

// Rewrites the argument in place and returns the same text. Anything but digits is ignored and
// missing zeros are put in front: "12345" becomes 00000000012345 and then 00.000.000/0123-45.
QString FormataCNPJ(QString& cnpj)
{
    QString digitos;
    for (QChar c : cnpj)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos += c;
    bool ok = false;
    const qint64 numero = digitos.toLongLong(&ok);
    // A text without digits fails here too, before cnpj is touched.
    if (!ok)
        throw fmt::ConversionError(platformText(PlatformMsg::InvalidInteger).arg(digitos));
    const QString s = QString::number(numero).rightJustified(14, QLatin1Char('0'));
    cnpj = s.mid(0, 2) + QLatin1Char('.') + s.mid(2, 3) + QLatin1Char('.') + s.mid(5, 3) + QLatin1Char('/')
           + s.mid(8, 4) + QLatin1Char('-') + s.mid(12, 2);
    return cnpj;
}

// Both values are evaluated before the call, unlike with the ?: operator, so neither may depend on
// the condition being met.
QVariant IIfVariant(bool condicao, const QVariant& valorVerdadeiro, const QVariant& valorFalso)
{
    return condicao ? valorVerdadeiro : valorFalso;
}

// Returns an empty text when the key passes, otherwise the message to show. A wrong length or
// check digit ends the test at once; the comparisons with the note gather all their differences
// into one message.
QString ConsisteChaveAcesso(const QString& Chave, int UF, const QString& CNPJ, const QDate& Data, int Modelo,
                            int Serie, int Numero, const QString& CNPJ2)
{
    const QString quebra = QStringLiteral("\n");
    if (Chave.size() != 44)
        return QStringLiteral("Chave de Acesso deve possuir 44 dígitos") + quebra;
    if (DigitoModulo11(Chave.left(43), 9, false) != Chave.mid(43, 1))
        return QStringLiteral("Chave de Acesso Inválida!") + quebra;
    // Without a CNPJ the key is judged by its length and check digit alone.
    if (CNPJ.isEmpty())
        return QString();

    // Positions are 1-based in the key's layout.
    const auto parte = [&Chave](int pos, int len) { return Chave.mid(pos - 1, len); };
    // Compares as numbers, so "007" in the key equals 7. A part that is not numeric throws instead
    // of adding a message.
    const auto numero = [&parte](int pos, int len) {
        const QString t = parte(pos, len);
        bool ok = false;
        const int n = t.toInt(&ok);
        if (!ok)
            throw fmt::ConversionError(platformText(PlatformMsg::InvalidInteger).arg(t));
        return n;
    };

    QString erros;
    const auto falha = [&](const char* msg) { erros += QString::fromUtf8(msg) + quebra; };
    if (numero(1, 2) != UF)
        falha("   Estado inválido");
    if (parte(5, 2) != Data.toString(QStringLiteral("MM")))
        falha("   Mês Inválido");
    if (parte(3, 2) != Data.toString(QStringLiteral("yy")))
        falha("   Ano Inválido");
    const QString cnpjChave = parte(7, 14);
    const int serieChave = numero(23, 3);
    // Reported when the key's CNPJ differs both from CNPJ filled to 14 and from a given CNPJ2,
    // unless the series lies in 890 to 899. CNPJ2 is compared as passed, so it needs its leading
    // zeros.
    if (cnpjChave != ZerosEsquerda(CNPJ, 14) && !CNPJ2.isEmpty() && cnpjChave != CNPJ2
        && !(serieChave >= 890 && serieChave <= 899))
        falha("   CNPJ/CPF inválido");
    if (numero(21, 2) != Modelo)
        falha("   Modelo inválido");
    if (serieChave != Serie)
        falha("   Série inválida");
    if (numero(26, 9) != Numero)
        falha("   Número inválido");

    if (erros.isEmpty())
        return QString();
    return QStringLiteral("Divergencia entre Chave de Acesso e Informação Digitada na Nota: ") + quebra + erros
           + QStringLiteral("Por Favor Corrija a Informação e Tente Novamente!");
}

bool DataSetAlterado(const db::DataSet* dataSet)
{
    if (!dataSet || !dataSet->active() || dataSet->isEmpty())
        return false;
    const db::DsState state = dataSet->state();
    for (int i = 0; i < dataSet->fieldCount(); ++i) {
        const db::Field& f = dataSet->fieldAt(i);
        // Blobs rely on the modified flag in any state, which spares comparing their contents.
        if (f.isBlob()) {
            if (f.isModified())
                return true;
        } else if (state == db::DsState::Edit) {
            // Compared as text, so a field set back to its old value does not count as changed.
            if (db::variantToText(f.value()) != db::variantToText(f.oldValue()))
                return true;
        } else if (state == db::DsState::Insert) {
            // In a new row any field with a value counts, even one filled in by the program.
            if (!f.isNull())
                return true;
        }
    }
    return false;
}

QString LeParametrosSessaoBDE()
{
    db::Query q;
    // The asterisks are plain characters to LIKE; % is the wildcard. n_value decides the order of
    // the lines returned.
    q.setSql(QStringLiteral("select * from zorla.zorla_session where name like '*BDE*%' order by n_value"));
    q.open();
    QString text;
    while (!q.eof()) {
        QString name = q.field(u"name").asString();
        // A row named *BDE*X with the value 1 becomes the line X=1.
        name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        text += name + QLatin1Char('=') + q.field(u"c_value").asString() + QLatin1Char('\n');
        q.next();
    }
    q.close();
    // The rows are consumed: a second call returns an empty text until new ones are written.
    q.setSql(QStringLiteral("delete from zorla.zorla_session where name like '*BDE*%'"));
    q.execSQL();
    return text;
}

QStringList textToLines(const QString& text)
{
    // CR LF comes first in the pattern, so the pair counts as one break and not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    // Drops the single empty piece after a final break: "a\nb\n" gives two lines, "a\n\n" gives
    // "a" and an empty line, and an empty text gives none.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace zorla
