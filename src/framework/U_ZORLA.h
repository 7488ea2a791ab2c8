#pragma once
// Shared routines: one-line lookups on the ERP's database, the IN-clause table, small SQL text
// helpers, the workstation name, the CNPJ mask and the NF-e access-key check.
//
// Each database routine builds its own query on the database named "Data_Base", runs one statement
// and lets the query go: the routines keep no state and always see the session's current state.
// Values travel as bound parameters; only identifiers and fixed condition fragments written in the
// program (table, column and sequence names, a condition) go into the SQL text. Database errors reach
// the caller unchanged (db::DbError), except where a routine says otherwise.

#include "platform/db/Params.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace zorla {

// --- Lookups and values -------------------------------------------------------------------------

// "<Todas>" for a code of 0 or less, without touching the database. Otherwise the company's name
// (RAZAO_SOCIAL) upper-cased (letters a-z only); an empty text when the company has no row.
QString RazaoSocialDaEmpresa(double empresa);

// The current company's logo. Nothing when there is no row, the logo is null or does not decode, or
// anything at all fails: this routine never raises.
std::optional<QImage> LogotipoEmpresa();

// The session's database user.
QString UsuarioBanco();

// The first column of the first row of
//     SELECT <Campos> FROM <Tabela> WHERE <CampoChave> = :1
//     AND (<Condicao>)                      -- only when Condicao is not empty
// with :1 bound as the text form of Valor; null when there is no row. The server reads that text as a
// literal of the key column's type, so the text is locale-neutral: numbers with a decimal point,
// dates as ISO "yyyy-mm-dd hh:mm:ss"; a null Valor finds nothing.
QVariant BuscaValor(const QString& Tabela, const QString& Campos, const QString& CampoChave,
                    const QString& Condicao, const QVariant& Valor);

// The same statement with :1 bound in Valor's own type. No row: nullptr. Otherwise one parameter per
// column of the first row, in column order, named after the column and of the column's type, whose
// value is the column's text form (QString; "" for null, numbers with the decimal comma, dates
// "dd/mm/yyyy" with " hh:mm:ss" when they have a time).
std::unique_ptr<db::Params> BuscaRegistro(const QString& Tabela, const QString& Campos, const QString& CampoChave,
                                          const QString& Condicao, const QVariant& Valor);

// The column of ZORLA.CONFIG_ZORLA's first row; null when the table is empty.
QVariant ValorConfiguracao(const QString& coluna);

// The session's current company as an int; 0 when the session has none.
QVariant EmpresaAtual();

// The next value of the sequence named (blanks around the name ignored). Any failure but a lost connection
// (which keeps its own error) raises zorla::Error "Sequence <name> não existe!" with the trimmed name.
double ProximoSequencial(const QString& sequencia);
// The next `quantidade` values of the sequence, in order: the same read as ProximoSequencial, for every
// value in one statement. Its failures as ProximoSequencial's.
std::vector<double> ProximosSequenciais(const QString& sequencia, int quantidade);

// The database server's wall clock, to the second.
QDateTime DataHoraServidor();

// The ATIVA flag of the business entity; 0 when the entity has no row.
int EntidadeAtiva(double idEntidade);

// --- IN-clause table (ZORLA.CLAUSULA_IN, private to the session) -------------------------------------

// Removes every row of the key.
void LimpaClausulaIn(int chave);

// Adds one row to the key, its value in the column that fits its type, sent as text:
//
//   QVariant type                              column     text sent
//   short, int, float, double, uchar (byte)    NUMERO     decimal point, 15 significant digits
//                                                         (7 for float), as the server reads numbers
//   QDate, QDateTime                           DATA       "dd/mm/yyyy", plus " hh:mm:ss" when the time
//                                                         is not midnight; the statement converts it
//                                                         explicitly (day, month, year order) and
//                                                         without time zones, whatever the session's
//                                                         DateStyle and TimeZone
//   QString                                    CARACTER   the text itself (an empty text is NULL)
//
// Every other value raises zorla::Error "Tipo de dado inválido!" before the database is touched: an
// invalid (null) QVariant, bool, the other integer widths and signs (signed char, char, ushort, uint,
// long, qlonglong, qulonglong), QChar, QByteArray, QTime and anything else. (Currency has no QVariant
// counterpart: amounts are doubles.)
void InsereClausulaIn(int chave, const QVariant& valor);

// --- SQL text -------------------------------------------------------------------------------------

// Every occurrence of padrao replaced, case-sensitive, left to right, never re-scanning a
// replacement. An empty pattern leaves the text unchanged.
QString SubstituiTexto(const QString& texto, const QString& padrao, const QString& substituto);

// The lines of the text joined into one: each line trimmed and followed by one blank, the whole trimmed
// (an empty line thus leaves one extra blank). Trimming removes control characters and blanks.
QString UneLinhas(const QString& texto);

// Switches optional blocks of the query's SQL on or off; assigning the new text closes the query.
// An enabled block X reads
//     /*X(I)*/ ... :PARAM ... /*X(F)*/
// and a disabled one, a comment to the database whose colons are doubled so that no parameter is made,
//     /*X(R) ... ::PARAM ... X(R)*/
// Every block of each name given is switched. A block name must not occur inside another marker.
void AlternaBlocosSQL(db::Query& query, const QStringList& blocos, bool Ativar);

// --- Workstation and formats ------------------------------------------------------------------------

// The terminal-services client's name (environment variable ClientName) when it looks like one,
// else this computer's host name cut to 15 characters; upper-cased for the letters a-z only.
QString NomeEstacao();

// Masks a CNPJ as "NN.NNN.NNN/NNNN-NN" from the digits of the text (zero-filled on the left to 14;
// only the first 14 of a longer number) and writes the result back into the argument. A text without
// digits, or digits too many for a 64-bit number, raises zorla::Error "'<digits>' não é um número
// inteiro válido".
QString FormataCNPJ(QString& cnpj);

QVariant IIfVariant(bool condicao, const QVariant& valorVerdadeiro, const QVariant& valorFalso);

// --- NF-e access key ---------------------------------------------------------------------------------

// Checks a 44-digit NF-e access key: its length and check digit and, when CNPJ is not empty, whether
// its parts agree with the typed invoice data. An empty text when the key is valid; else the messages,
// each ended by "\n". A non-digit among the first 43 characters raises zorla::Error
// "'c' não é um número inteiro válido" (fmt::ConversionError).
QString ConsisteChaveAcesso(const QString& Chave, int UF, const QString& CNPJ, const QDate& Data, int Modelo,
                            int Serie, int Numero, const QString& CNPJ2);

// --- Records ------------------------------------------------------------------------------------------

// Whether the query's current record holds a change: false for no query, a closed query or one with no
// record. Otherwise true at the first field, in order, that counts as changed: a blob or memo field
// when it is marked modified (in any state); any other field in edit state when the text forms of its
// value and its old value differ, and in insert state when it is not null.
bool DataSetAlterado(const db::DataSet* dataSet);

// --- Session handover --------------------------------------------------------------------------

// Reads the rows of zorla.zorla_session whose name begins with "*BDE*", in n_value order, as lines of
// the name without "*BDE*", "=" and the value, each line followed by a line break; then deletes those
// rows (no commit: the delete lives in the session's transaction mode). Runs on "Data_Base".
QString LeParametrosSessaoBDE();

// Splits a text into lines as a parameter list takes it: at CR, LF or CR LF; a final line break adds no
// empty line.
QStringList textToLines(const QString& text);

}  // namespace zorla
