#include "framework/C_DetailGrid5.h"

#include "framework/DireitosUsuario.h"
#include "framework/U_ZORLA.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/OverrideCursor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <optional>

namespace zorla {

namespace {

ui::LibraryApp& app()
{
    return ui::LibraryApp::instance();
}

bool podeTerFoco(const QWidget* w)
{
    return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

// A tool button of the screen (not one that a composite control such as a tab bar makes for itself).
bool ehBotaoDeComando(const QObject* o)
{
    if (o->metaObject() != &QToolButton::staticMetaObject)
        return false;
    return !qobject_cast<const QTabBar*>(o->parent());
}

// An item of one of the screen's menus.
bool ehItemDeMenu(const QObject* o)
{
    const auto* acao = qobject_cast<const QAction*>(o);
    if (!acao || qobject_cast<const QWidgetAction*>(acao))
        return false;
    const QList<QObject*> lugares = acao->associatedObjects();
    return std::any_of(lugares.begin(), lugares.end(), [](QObject* p) { return qobject_cast<QMenu*>(p) != nullptr; });
}

bool ehGradePadrao(const QObject* o)
{
    const auto* grade = qobject_cast<const ui::DbGrid*>(o);
    return grade && ui::DbGrid::isStandard(grade);
}

void habilitaComando(QObject* o, bool habilitado)
{
    if (auto* w = qobject_cast<QWidget*>(o))
        w->setEnabled(habilitado);
    else if (auto* a = qobject_cast<QAction*>(o))
        a->setEnabled(habilitado);
}

bool comandoHabilitado(const QObject* o)
{
    // A widget's own setting, not the one it takes from a disabled parent.
    if (const auto* w = qobject_cast<const QWidget*>(o))
        return !w->testAttribute(Qt::WA_ForceDisabled);
    if (const auto* a = qobject_cast<const QAction*>(o))
        return a->isEnabled();
    return false;
}

}  // namespace

TF_DetailGrid5::TF_DetailGrid5(QWidget* owner) : TF_Global_Form5(owner)
{
    setObjectName(QStringLiteral("F_DetailGrid5"));

    Template_Separator1 = ToolBar1->addSeparator();
    Template_Separator1->setObjectName(QStringLiteral("Template_Separator1"));
    B_Novo = addToolButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QStringLiteral("Gravar e inserir um registro"));
    B_Grava = addToolButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"), QStringLiteral("Gravar e fechar a tela"));
    Template_Separator2 = ToolBar1->addSeparator();
    Template_Separator2->setObjectName(QStringLiteral("Template_Separator2"));
    B_Sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    for (QToolButton* b : {B_Novo, B_Grava, B_Sair}) {
        b->setAutoRaise(true);
        // Speed buttons never take the focus: the field being typed into keeps it.
        b->setFocusPolicy(Qt::NoFocus);
    }

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Novo1 = PopupMenu1->addAction(QStringLiteral("&Novo"));
    Novo1->setObjectName(QStringLiteral("Novo1"));
    Novo1->setShortcut(QKeySequence(Qt::Key_Insert));
    Grava1 = PopupMenu1->addAction(QStringLiteral("&Grava"));
    Grava1->setObjectName(QStringLiteral("Grava1"));
    Grava1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Sair1 = PopupMenu1->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    // The form's menu: its shortcuts act anywhere in the form (Esc goes through Sair1, not QDialog's reject).
    for (QAction* a : {Novo1, Grava1, Sair1}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Adiciona1 = PopupMenu2->addAction(QStringLiteral("&Adiciona"));
    Adiciona1->setObjectName(QStringLiteral("Adiciona1"));
    Adiciona1->setShortcut(QKeySequence(Qt::Key_Insert));
    Modifica1 = PopupMenu2->addAction(QStringLiteral("&Modifica"));
    Modifica1->setObjectName(QStringLiteral("Modifica1"));
    Modifica1->setShortcut(QKeySequence(Qt::Key_Return));
    Exclui1 = PopupMenu2->addAction(QStringLiteral("&Exclui"));
    Exclui1->setObjectName(QStringLiteral("Exclui1"));
    Exclui1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // A grid's menu: its shortcuts act only where the grid has the focus (see usePopupMenu2).
    for (QAction* a : {Adiciona1, Modifica1, Exclui1})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    connect(B_Novo, &QToolButton::clicked, this, [this] { app().guard([this] { B_NovoClick(); }); });
    connect(B_Grava, &QToolButton::clicked, this, [this] { app().guard([this] { B_GravaClick(); }); });
    connect(B_Sair, &QToolButton::clicked, this, [this] { app().guard([this] { B_SairClick(); }); });
    connect(Novo1, &QAction::triggered, this, [this] { app().guard([this] { Novo1Click(); }); });
    connect(Grava1, &QAction::triggered, this, [this] { app().guard([this] { Grava1Click(); }); });
    connect(Sair1, &QAction::triggered, this, [this] { app().guard([this] { Sair1Click(); }); });

    OnShow = [this] { FormShow(); };

    FormKeyPress_ = new ui::EnterAsTab(this, ui::EnterAsTab::Variant::Editor);
    FormKeyPress_->setStandardGridTest(ui::DbGrid::isStandard);

    addTexts({
        {QStringLiteral("IDS_0"),
         {QStringLiteral("Deseja excluir registro?"), QStringLiteral("Desea borrar el registro?"),
          QStringLiteral("Do you delete record?")}},
        {QStringLiteral("IDS_1"),
         {QStringLiteral("Dados alterados. Deseja gravar o registro?"), QStringLiteral("Desea gravar el registro?"),
          QStringLiteral("Do you save record?")}},
    });
}

TF_DetailGrid5::~TF_DetailGrid5() = default;

// ---- Entry operations ----

void TF_DetailGrid5::LeDireitos()
{
    const DireitosUsuario d = LeDireitosUsuario();
    NO_Insert = d.NO_Insert;
    NO_Update = d.NO_Update;
    NO_Delete = d.NO_Delete;
}

template <class F>
void TF_DetailGrid5::mostraModal(F&& depois)
{
    try {
        showModal();
    } catch (...) {
        depois();
        throw;
    }
    depois();
}

void TF_DetailGrid5::NovoRegistro(db::Query& Query)
{
    MainTable = &Query;
    LeDireitos();
    saiSomenteLeitura();
    SaveObjectsNow = false;
    somenteLeitura_ = false;
    Novo();
    mostraModal([this] {
        if (MainTable && MainTable->editing())
            MainTable->cancel();
    });
}

void TF_DetailGrid5::AlteraRegistro(db::Query& Query)
{
    MainTable = &Query;
    LeDireitos();
    if (!OnShow && !SavedObjects_.empty())
        OnShow = SavedObjects_.front().OnShow;
    SaveObjectsNow = NO_Update;
    somenteLeitura_ = NO_Update;
    Altera();
    mostraModal([this] {
        if (MainTable && MainTable->editing())
            MainTable->cancel();
    });
}

void TF_DetailGrid5::ConsultaRegistro(db::Query& Query)
{
    MainTable = &Query;
    QObject* const comandos[] = {B_Grava, B_Novo, Grava1, Novo1};
    bool guardado[4];
    for (int i = 0; i < 4; ++i) {
        guardado[i] = comandoHabilitado(comandos[i]);
        habilitaComando(comandos[i], false);
    }
    mostraModal([&] {
        for (int i = 0; i < 4; ++i)
            habilitaComando(comandos[i], guardado[i]);
    });
}

void TF_DetailGrid5::ExcluiRegistro(db::Query& Query, bool Pergunta, int Retorno)
{
    if (Pergunta)
        Retorno = int(app().messages().ask(text(QStringLiteral("IDS_0")), ui::Button::Yes | ui::Button::No));
    if (Retorno != int(ui::Button::Yes))
        return;
    MainTable = &Query;
    gravaEmTransacao([this] { MainTable->remove(); }, true, [this] { Cancela(); });
}

// ---- Saving ----

void TF_DetailGrid5::Novo()
{
    MainTable->insert();
}

void TF_DetailGrid5::Altera()
{
    MainTable->edit();
}

void TF_DetailGrid5::Grava()
{
    gravaEmTransacao([this] { MainTable->post(); }, false, [this] { Altera(); });
}

// The save pattern shared by saving and deleting: a transaction, the change, the cached updates applied, the
// form's commit step, the commit, then the updates marked applied; on failure roll back, put the form back as
// it was (undo) and re-raise. A transaction already open (a caller's) is the save's: committed with it.
void TF_DetailGrid5::gravaEmTransacao(const std::function<void()>& alteracao, bool exclusao,
                                      const std::function<void()>& desfaz)
{
    // Begun before the form can change: a begin that fails leaves the form as it was.
    std::optional<db::Transaction> transacao(std::in_place, MainTable->database(), db::Transaction::TakeOver);
    try {
        alteracao();
        MainTable->applyUpdates();
        if (OnCommit)
            OnCommit(exclusao);
        transacao->commit();
        Gravou = true;
    } catch (...) {
        // Rolled back before the form is put back: the rows the save applied are then due again.
        transacao.reset();
        // The edited row itself is gone (another user deleted it since the form read it): nothing typed into it
        // can ever be saved, and the form closes without keeping it. Any other failure leaves the form as it was.
        bool semLinha = false;
        try {
            throw;
        } catch (const db::RowGoneError& e) {
            semLinha = e.dataSet() == MainTable;
        } catch (const std::exception& e) {
            // The commit's answer lost: stored or not, unknown. Nothing is written a second time from the form:
            // it closes, and the record is read as the database holds it.
            semLinha = db::connectionLossOf(e) == db::DbError::Loss::CommitUnanswered;
        } catch (...) {
        }
        if (semLinha) {
            MainTable->cancelUpdates();
            reject();
        } else {
            desfaz();
        }
        throw;
    }
    MainTable->commitUpdates();
}

void TF_DetailGrid5::Cancela()
{
    if (MainTable)
        MainTable->cancelUpdates();
}

void TF_DetailGrid5::ExecutaOnExit()
{
    QPointer<QWidget> focado = focusWidget();
    ui::DbControlLink* controle = focado ? dynamic_cast<ui::DbControlLink*>(focado.data()) : nullptr;
    std::function<void()> guardado;
    if (controle) {
        guardado = std::move(controle->onExit);
        controle->onExit = nullptr;
    }
    // Gives the control its exit handler and the focus back, also when the text or the handler fails.
    struct Devolve {
        QPointer<QWidget>& focado;
        ui::DbControlLink* controle;
        std::function<void()>& guardado;
        ~Devolve()
        {
            if (!focado)
                return;
            if (controle)
                controle->onExit = guardado;
            if (podeTerFoco(focado))
                focado->setFocus(Qt::OtherFocusReason);
        }
    } devolve{focado, controle, guardado};

    // The control's pending text goes into its field here, where a refused value reaches the caller; the
    // focus change that follows then has nothing left to write.
    if (controle && controle->dataSource())
        controle->dataSource()->updateRecord();
    if (focado)
        focado->clearFocus();
    if (guardado)
        guardado();
}

void TF_DetailGrid5::CliqueTitulo(ui::DbGrid& grade, int coluna)
{
    ui::OverrideCursor ampulheta;
    db::Field* campo = grade.datasetModel() ? grade.datasetModel()->fieldOfColumn(coluna) : nullptr;
    auto* consulta = grade.dataSource() ? qobject_cast<db::Query*>(grade.dataSource()->dataSet()) : nullptr;
    if (!campo || !consulta)
        return;
    const QString nome = campo->name();
    db::SqlText& sql = consulta->sql();
    const QString marcaWhere = QStringLiteral("/* Clausula WHERE */");
    const QString marcaOrder = QStringLiteral("/* Clausula ORDER BY */");
    const bool temWhere = sql.indexContaining(marcaWhere) >= 0;
    const int posicaoOrder = sql.lastIndexContaining(marcaOrder);
    if (posicaoOrder > 0)
        sql.removeFrom(posicaoOrder);
    if (!temWhere)
        sql.add(marcaWhere);
    sql.add(marcaOrder);
    sql.add(QStringLiteral("ORDER BY \"%1\"").arg(QString(nome).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
    consulta->open();
}

void TF_DetailGrid5::usePopupMenu2(QWidget* grade)
{
    grade->addActions({Adiciona1, Modifica1, Exclui1});
    grade->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grade, &QWidget::customContextMenuRequested, this,
            [this, grade](const QPoint& pos) { PopupMenu2->popup(grade->mapToGlobal(pos)); });
    if (gradesMenu2_.isEmpty()) {
        // Insert is both the form's Novo1 and the grid's Adiciona1: in the grid, the grid's menu answers, as
        // the menu of the focused control came first in the original. Two live shortcuts would cancel out.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) {
            const bool naGrade =
                std::any_of(gradesMenu2_.begin(), gradesMenu2_.end(), [agora](const QPointer<QWidget>& g) {
                    return g && agora && (g == agora || g->isAncestorOf(agora));
                });
            Novo1->setShortcut(naGrade ? QKeySequence() : QKeySequence(Qt::Key_Insert));
        });
    }
    gradesMenu2_.append(grade);
}

// ---- Read-only mode ----

void TF_DetailGrid5::entraSomenteLeitura()
{
    raise();
    activateWindow();
    // Entering again (a second change without the right) keeps the states from before the first time.
    const bool deNovo = !SavedObjects_.empty();
    if (!deNovo) {
        TSavedObject formulario;
        formulario.SavedObject = this;
        formulario.SavedClass = QString::fromLatin1(metaObject()->className());
        formulario.OnShow = OnShow;
        SavedObjects_.push_back(std::move(formulario));
    }
    OnShow = nullptr;
    const auto conhecido = [this](QObject* o) {
        return std::any_of(SavedObjects_.begin(), SavedObjects_.end(),
                           [o](const TSavedObject& s) { return s.SavedObject == o; });
    };
    // findChildren lists the components in creation order, each before its own children.
    const QList<QObject*> componentes = findChildren<QObject*>();
    for (QObject* o : componentes) {
        const bool comando = (ehBotaoDeComando(o) && o != B_Sair) || (ehItemDeMenu(o) && o != Sair1);
        const bool grade = ehGradePadrao(o);
        if (!comando && !grade)
            continue;
        if (!conhecido(o)) {
            TSavedObject item;
            item.SavedObject = o;
            item.SavedClass = QString::fromLatin1(o->metaObject()->className());
            if (comando)
                item.Enabled = comandoHabilitado(o);
            else
                item.ReadOnly = static_cast<ui::DbGrid*>(o)->isReadOnly();
            SavedObjects_.push_back(std::move(item));
        }
        if (comando)
            habilitaComando(o, false);
        else
            static_cast<ui::DbGrid*>(o)->setReadOnly(true);
    }
    SaveObjectsNow = false;
}

void TF_DetailGrid5::saiSomenteLeitura()
{
    for (size_t i = 0; i < SavedObjects_.size(); ++i) {
        const TSavedObject& s = SavedObjects_[i];
        if (i == 0) {
            OnShow = s.OnShow;
            continue;
        }
        if (!s.SavedObject)
            continue;
        if (auto* grade = qobject_cast<ui::DbGrid*>(s.SavedObject.data()))
            grade->setReadOnly(s.ReadOnly);
        else
            habilitaComando(s.SavedObject, s.Enabled);
    }
    SavedObjects_.clear();
}

// ---- Handlers ----

void TF_DetailGrid5::FormCreate()
{
    OnCommit = [](bool) {};
    OnCancel = [] {};
    FirstTabField = focusWidget();
}

void TF_DetailGrid5::FormShow()
{
    if (podeTerFoco(FirstTabField))
        FirstTabField->setFocus(Qt::OtherFocusReason);
}

void TF_DetailGrid5::FormActivate()
{
    if (SaveObjectsNow)
        entraSomenteLeitura();
}

void TF_DetailGrid5::FormClose(QCloseEvent& event)
{
    // A change opened without the update right saves nothing: no question. The commands that an earlier
    // read-only opening left disabled do not count: what was typed belongs to this opening.
    if (!MainTable || somenteLeitura_)
        return;
    if (MainTable->editing())
        ExecutaOnExit();
    if (!MainTable->cachedUpdates() || !(MainTable->updatesPending() || DataSetAlterado(MainTable)))
        return;
    switch (app().messages().ask(text(QStringLiteral("IDS_1")), ui::Button::Yes | ui::Button::No | ui::Button::Cancel)) {
    case ui::Button::Yes:
        Grava();
        break;
    case ui::Button::No:
        Cancela();
        break;
    default:
        event.ignore();
        break;
    }
}

void TF_DetailGrid5::B_NovoClick()
{
    ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow)
        OnShow();
}

void TF_DetailGrid5::B_GravaClick()
{
    ExecutaOnExit();
    Grava();
    close();
}

void TF_DetailGrid5::B_SairClick()
{
    close();
}

void TF_DetailGrid5::Novo1Click()
{
    B_Novo->click();
}

void TF_DetailGrid5::Grava1Click()
{
    B_Grava->click();
}

void TF_DetailGrid5::Sair1Click()
{
    B_Sair->click();
}

// ---- Events ----

void TF_DetailGrid5::showEvent(QShowEvent* event)
{
    // As the frame's own showing, but through the show handler, which the read-only mode takes away.
    QDialog::showEvent(event);
    if (!testAttribute(Qt::WA_Moved)) {
        if (const QScreen* tela = QGuiApplication::primaryScreen()) {
            QRect moldura = frameGeometry();
            moldura.moveCenter(tela->availableGeometry().center());
            move(moldura.topLeft());
        }
    }
    if (OnShow)
        app().guard([this] { OnShow(); });
    // The read-only mode must not wait for the window manager to activate the window.
    if (SaveObjectsNow)
        app().guard([this] { entraSomenteLeitura(); });
}

void TF_DetailGrid5::closeEvent(QCloseEvent* event)
{
    event->accept();
    try {
        FormClose(*event);
    } catch (...) {
        event->ignore();
        app().handle(std::current_exception());
    }
    if (event->isAccepted())
        QDialog::closeEvent(event);
}

bool TF_DetailGrid5::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        app().guard([this] { FormActivate(); });
    return TF_Global_Form5::event(event);
}

}  // namespace zorla
