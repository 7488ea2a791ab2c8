// The language dispatcher: per-form text tables, switching every registered form at once.
#include "platform/ui/Translator.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QWidget>

#include <memory>

using namespace zorla::ui;

namespace {

// A small form: a caption, a button with a hint, an action, and numbered texts.
struct Form {
    // Owns the whole form: the button and the action are its children, so the raw pointers below
    // are valid only as long as this widget lives.
    std::unique_ptr<QWidget> widget = std::make_unique<QWidget>();
    QPushButton* B_Sair;
    QAction* Sair1;
    Form()
    {
        // Object names link the form to its table: the part of a key before the dot is matched
        // against them, for the form itself as well as its children.
        widget->setObjectName(QStringLiteral("F_Teste"));
        B_Sair = new QPushButton(widget.get());
        B_Sair->setObjectName(QStringLiteral("B_Sair"));
        Sair1 = new QAction(widget.get());
        Sair1->setObjectName(QStringLiteral("Sair1"));
    }
    static TextTable table()
    {
        // The columns are languages 1, 2 and 3: Portuguese, Spanish, English. B_Removido names no
        // object in the form, so its row checks that such entries are tolerated. IDS_0 has no
        // property part and is read through text().
        return {
            {"F_Teste.windowTitle", {"Teste", "Prueba", "Test"}},
            {"B_Sair.text", {"&Sair", "&Salir", "E&xit"}},
            {"B_Sair.toolTip", {"Fecha a tela", "Cierra la pantalla", "Closes the screen"}},
            {"Sair1.text", {"Sair", "Salir", "Exit"}},
            {"B_Removido.text", {"x", "y", "z"}},
            {"IDS_0", {"Registro não encontrado!", "¡Registro no encontrado!", "Record not found!"}},
        };
    }
};

}  // namespace

TEST(Translator, AppliesTheActiveLanguageOnRegistrationAndOnEverySwitch)
{
    // Declared before the forms, so it is destroyed after them and still exists when their widgets
    // go.
    Translator t;
    Form a, b;
    t.registerForm(a.widget.get(), Form::table());
    EXPECT_EQ(a.widget->windowTitle(), "Teste");
    EXPECT_EQ(a.B_Sair->text(), "&Sair");
    t.setActiveLanguage(Translator::English);
    // The second form joins while English is active, whereas the first joined under the initial
    // Portuguese.
    t.registerForm(b.widget.get(), Form::table());
    struct Expect {
        int language;
        const char *title, *button, *hint, *action, *ids0;
    };
    const Expect cases[] = {
        {3, "Test", "E&xit", "Closes the screen", "Exit", "Record not found!"},
        {2, "Prueba", "&Salir", "Cierra la pantalla", "Salir", "¡Registro no encontrado!"},
        {1, "Teste", "&Sair", "Fecha a tela", "Sair", "Registro não encontrado!"},
    };
    for (const Expect& e : cases) {
        t.setActiveLanguage(e.language);
        for (Form* f : {&a, &b}) {
            EXPECT_EQ(f->widget->windowTitle(), e.title) << e.language;
            EXPECT_EQ(f->B_Sair->text(), e.button) << e.language;
            EXPECT_EQ(f->B_Sair->toolTip(), e.hint) << e.language;
            EXPECT_EQ(f->Sair1->text(), e.action) << e.language;
            EXPECT_EQ(t.text(f->widget.get(), "IDS_0"), e.ids0) << e.language;
        }
    }
    // A key missing from the table gives an empty string, not an error.
    EXPECT_EQ(t.text(a.widget.get(), "IDS_9"), "");
}

TEST(Translator, LanguagesOutsideOneToThreeSelectPortuguese)
{
    Translator t;
    for (int n : {0, 4, -1}) {
        // Starting from English makes the fallback visible: for 4, the language must move from 3
        // to 1 and not merely stay at the default.
        t.setActiveLanguage(Translator::English);
        t.setActiveLanguage(n);
        EXPECT_EQ(t.activeLanguage(), Translator::Portuguese) << n;
    }
}

TEST(Translator, ADestroyedFormLeavesTheDispatcher)
{
    Translator t;
    auto form = std::make_unique<Form>();
    // Kept only as an identity to ask about: after the reset it dangles and must not be
    // dereferenced.
    QWidget* w = form->widget.get();
    t.registerForm(w, Form::table());
    EXPECT_TRUE(t.isRegistered(w));
    form.reset();
    EXPECT_FALSE(t.isRegistered(w));
    t.setActiveLanguage(Translator::Spanish);  // must not touch the dead form
    EXPECT_EQ(t.activeLanguage(), Translator::Spanish);
}
