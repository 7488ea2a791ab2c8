// Finding a dataset's field by name: any case, names beyond plain ASCII compared as Qt compares them without case, and the fields of the dataset as it is now after a reopen
// with other fields.
#include "platform/Error.h"
#include "platform/db/MemDataSet.h"

#include <gtest/gtest.h>

using namespace zorla::db;

namespace {

struct Caso {
    const char* nome;
    QStringList campos;
    QString procura;
    int achado;  // the field's index, -1 for none
};

TEST(FieldLookup, FindsTheFirstFieldOfTheNameInAnyCase)
{
    const QString longo = QString(80, QLatin1Char('A'));
    const Caso casos[] = {
        {"same case", {"ID", "NOME"}, "NOME", 1},
        {"lower case", {"ID", "NOME"}, "nome", 1},
        {"mixed case", {"ID_RECEPCAO_PRODUTO", "Serie"}, "sErIe", 1},
        {"absent", {"ID", "NOME"}, "NOMES", -1},
        {"prefix is not the name", {"ID", "NOME"}, "NOM", -1},
        {"empty name", {"ID", "NOME"}, "", -1},
        {"a name past 64 characters", {"ID", longo}, longo.toLower(), 1},
        {"a name past 64 characters, absent", {"ID", longo}, longo + QLatin1Char('A'), -1},
        {"accented field", {"ID", QStringLiteral("DESCRIÇÃO")}, QStringLiteral("descrição"), 1},
        {"accented beside plain", {QStringLiteral("NÚMERO"), "NUMERO"}, "numero", 1},
        // The Kelvin sign folds to k and the long s to s, as QString compares them without case.
        {"kelvin sign looks up k", {"ID", "K"}, QStringLiteral("\u212A"), 1},
        {"long s field found by s", {"ID", QStringLiteral("\u017F")}, "S", 1},
        {"digits and underscore", {"PESO_1", "PESO_2"}, "peso_2", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        MemDataSet ds;
        for (const QString& campo : c.campos)
            ds.addField(campo, FieldType::String, 10);
        ds.open();
        const Field* f = ds.findField(c.procura);
        if (c.achado < 0) {
            EXPECT_EQ(f, nullptr);
            EXPECT_THROW(ds.field(c.procura), zorla::Error);
        } else {
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f, &ds.fieldAt(c.achado));
            EXPECT_EQ(&ds.field(c.procura), &ds.fieldAt(c.achado));
        }
        // The same answer from a const dataset and when asked again.
        EXPECT_EQ(static_cast<const MemDataSet&>(ds).findField(c.procura), f);
        EXPECT_EQ(ds.findField(c.procura), f);
    }
}

TEST(FieldLookup, ReopenedWithOtherFieldsFindsTheNewOnes)
{
    MemDataSet ds;
    ds.addField("ID", FieldType::Integer);
    ds.addField("NOME", FieldType::String, 10);
    ds.open();
    ASSERT_NE(ds.findField(u"nome"), nullptr);
    ds.close();
    ds.clearFieldDefs();
    ds.addField("CODIGO", FieldType::Integer);
    ds.addField("DESCRICAO", FieldType::String, 10);
    ds.addField("NOME", FieldType::String, 10);
    ds.open();
    EXPECT_EQ(ds.findField(u"id"), nullptr);
    EXPECT_EQ(ds.findField(u"nome"), &ds.fieldAt(2));
    EXPECT_EQ(ds.findField(u"descricao"), &ds.fieldAt(1));
    EXPECT_EQ(ds.findField(u"nome")->name(), QStringLiteral("NOME"));
    // Fields that turn beyond ASCII on the next open are compared as Qt does.
    ds.close();
    ds.clearFieldDefs();
    ds.addField(QStringLiteral("AÇÃO"), FieldType::String, 10);
    ds.addField("K", FieldType::String, 10);
    ds.open();
    EXPECT_EQ(ds.findField(QStringLiteral("ação")), &ds.fieldAt(0));
    EXPECT_EQ(ds.findField(QStringLiteral("\u212A")), &ds.fieldAt(1));
    EXPECT_EQ(ds.findField(u"nome"), nullptr);
}

}  // namespace
