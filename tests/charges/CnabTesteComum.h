#pragma once
// What the remittance and return tests of every bank share: the failure text of a call, a file's bytes,
// a day as the title keeps it, blank and zero fillers, and a record checked field by field against the
// layout's table.
#include "Cnab400Teste.h"

#include "charges/Valores.h"
#include "charges/bkCobranca.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QList>
#include <QString>

#include <functional>
#include <iterator>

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

// Some fields of a record, each holding what is expected at its positions.
inline void conferirCampos(const QString& linha, const QList<Campo>& campos)
{
    for (const Campo& c : campos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.esperado.size(), c.tamanho);
        EXPECT_EQ(::cnab::campo(linha, c.posicao, c.tamanho), c.esperado);
    }
}

// ---- Payers of a large remittance ---------------------------------------------------------------------------

// A payer's address as typed and what the remittance's fields hold, worked out by hand: street, number and
// complement in 40 characters, the street cut so that the number and complement stay whole; the district
// and the postal code's digits.
struct EnderecoDigitado {
    const char* rua;
    const char* numero;
    const char* complemento;
    const char* bairro;
    const char* cep;
    const char* campo;       // street, number and complement as the 40 positions hold them
    const char* bairroCampo; // upper case, without accents, before the field's cut
    const char* cepCampo;
};
inline const EnderecoDigitado kEnderecos[] = {
    {"Avenida Presidente Juscelino Kubitschek de Oliveira, trecho norte", "1234", "Sala 5", "Centro", "79804-970",
     "AVENIDA PRESIDENTE JUSCELINO 1234 SALA 5", "CENTRO", "79804970"},
    {"Rua das Acácias", "150", "", "Jardim América", "79.800-000", "RUA DAS ACACIAS 150", "JARDIM AMERICA",
     "79800000"},
    {"Rodovia BR-163, km 12", "s/n", "Galpão 2", "Distrito Industrial", "79002000",
     "RODOVIA BR-163, KM 12 S/N GALPAO 2", "DISTRITO INDUSTRIAL", "79002000"},
    {"Travessa Conceição Aparecida do Norte dos Imigrantes", "88", "fundos", "Vila São João", "01310 100",
     "TRAVESSA CONCEICAO APARECIDA D 88 FUNDOS", "VILA SAO JOAO", "01310100"},
};

// Payers' names with accents and what the remittance writes before the field's cut (upper case, no accents).
struct NomeDigitado {
    const char* nome;
    const char* campo;
};
inline const NomeDigitado kNomes[] = {
    {"João da Conceição", "JOAO DA CONCEICAO"},
    {"Açougue Boa Carne Ltda", "ACOUGUE BOA CARNE LTDA"},
    {"Mercado São José & Filhos Comércio de Carnes", "MERCADO SAO JOSE & FILHOS COMERCIO DE CARNES"},
    {"Churrascaria Ñandú Pampa", "CHURRASCARIA NANDU PAMPA"},
    // Its accents typed apart from their letters (combining marks, as text pasted from some systems comes).
    {"Joa\u0303o Conceic\u0327a\u0303o Ac\u0327ougue", "JOAO CONCEICAO ACOUGUE"},
};

// The payer and the numbers of title i of a large remittance (its beneficiary and bank are the caller's):
// CPF and CNPJ payers in turn, typed with or without their punctuation, the names and addresses above.
inline void pagadorDaRemessaGrande(zorla::TbkTitulo& t, int i)
{
    const bool fisica = i % 2 == 0;
    const QString numero = fisica ? cnab::cpf(i) : cnab::cnpj(i);
    t.Sacado.TipoInscricao = fisica ? zorla::tiPessoaFisica : zorla::tiPessoaJuridica;
    t.Sacado.NumeroCPFCGC = i % 3 == 0 ? cnab::comPontuacao(numero) : numero;
    t.Sacado.Nome = u(kNomes[(i / 4) % std::size(kNomes)].nome);
    const EnderecoDigitado& e = kEnderecos[i % 4];
    t.Sacado.Endereco.Rua = u(e.rua);
    t.Sacado.Endereco.Numero = u(e.numero);
    t.Sacado.Endereco.Complemento = u(e.complemento);
    t.Sacado.Endereco.Bairro = u(e.bairro);
    t.Sacado.Endereco.CEP = u(e.cep);
    t.Sacado.Endereco.Cidade = u("Dourados");
    t.Sacado.Endereco.Estado = u("MS");
    t.NossoNumero = QString::number(i + 1);
    t.SeuNumero = QStringLiteral("PED-%1").arg(i);
    t.ValorDocumento = zorla::Currency::deCentavos(1000 + i);
}

// What the remittance's fields hold of the payer of title i, before the fields' widths.
struct PagadorEsperado {
    bool fisica;
    QString documento;  // 11 digits of a CPF, 14 of a CNPJ
    QString nome, endereco, bairro, cep;
};
inline PagadorEsperado pagadorEsperado(int i)
{
    const EnderecoDigitado& e = kEnderecos[i % 4];
    return {i % 2 == 0, i % 2 == 0 ? cnab::cpf(i) : cnab::cnpj(i), u(kNomes[(i / 4) % std::size(kNomes)].campo),
            u(e.campo), u(e.bairroCampo), u(e.cepCampo)};
}

// A remittance of n titles, each the base title with the payer and numbers of pagadorDaRemessaGrande, written
// to the collection's file: the lines of the file.
inline QStringList gerarRemessaGrande(zorla::TbkCobranca& c, zorla::TbkTitulo& base, int n)
{
    for (int i = 0; i < n; ++i) {
        pagadorDaRemessaGrande(base, i);
        c.Titulos.Add(base);
    }
    EXPECT_TRUE(c.GerarRemessa());
    return zorla::linhasDoArquivo(QString::fromLatin1(conteudo(c.NomeArquivo)));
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
