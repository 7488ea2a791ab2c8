#pragma once
// What the remittance and return tests of every bank share: the failure text of a call, a file's bytes,
// a day as the title keeps it, blank and zero fillers, and a record checked field by field against the
// layout's table.
#include "Cnab400Teste.h"

#include "charges/Valores.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QList>
#include <QString>

#include <functional>

namespace cnabteste {

inline QString u(const char* s)
{
    return QString::fromUtf8(s);
}

inline QString mensagemDe(const std::function<void()>& chamada)
{
    try {
        chamada();
    } catch (const zorla::Error& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

inline QByteArray conteudo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

inline zorla::TDateTime dia(int a, int m, int d)
{
    return zorla::paraTDateTime(QDate(a, m, d));
}

// One field of a record as the layout places it, and what it must hold.
struct Campo {
    const char* nome;
    int posicao;
    int tamanho;
    QString esperado;
};

// The table must cover the record from its first to its last position, without gaps or overlaps.
inline void conferir(const QString& linha, const QList<Campo>& campos, int tamanhoRegistro)
{
    int fim = 0;
    for (const Campo& c : campos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.posicao, fim + 1) << "the table leaves a gap or overlaps";
        EXPECT_EQ(c.esperado.size(), c.tamanho);
        EXPECT_EQ(::cnab::campo(linha, c.posicao, c.tamanho), c.esperado);
        fim = c.posicao + c.tamanho - 1;
    }
    EXPECT_EQ(fim, tamanhoRegistro);
}

inline QString b(int n)
{
    return QString(n, u' ');
}

inline QString z(int n)
{
    return QString(n, u'0');
}

}  // namespace cnabteste
