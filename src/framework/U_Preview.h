#pragma once
// TF_Preview ("Visualização"): the library's modal preview window for designed reports. The caller
// creates the window, calls Execute with its report and frees the window afterwards.
//
// The report is laid out once per showing, when the page box first takes the focus (the window gives it
// the focus as it shows), with the progress indication of a long layout. The page box follows the page
// shown and takes a page number to go to; its keys page and scroll the viewer. The zoom list sets the
// viewer's zoom and gives the focus back to the page box. Printing goes through the print dialog.

#include "framework/NumEdit.h"
#include "platform/report/BandReport.h"
#include "platform/report/ReportViewer.h"

#include <QDialog>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;

namespace zorla {

class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    // Attaches the report to the viewer and shows the window modally (maximized, through the library's
    // modal driver); returns when the user closes it. The report must outlive the call.
    void Execute(report::BandReport& report);

    report::ReportViewer* ppViewer1;
    QToolBar* ToolBar1;
    QToolButton* B_Sair;
    QToolButton* B_Imprime;
    QWidget* PagePanel;  // the page buttons and the page box
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    QLabel* PageLabel;
    TNumEdit* NumEdit1;
    QWidget* ZoomPanel;
    QLabel* ZoomLabel;
    QComboBox* AdrockComboBox1;
    QWidget* Panel1;
    QLabel* L_Status;
    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* Irparapgina1;
    QAction* Zoom1;
    QAction* Sair1;

    // Handlers.
    void FormShow();
    void B_SairClick();
    void Sair1Click();
    void B_ImprimeClick();
    void Imprime1Click();
    void SpeedButton1Click();  // print; bound to no component
    void SpeedButton2Click();  // close; bound to no component
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void NumEdit1Enter();
    void NumEdit1Exit();
    void NumEdit1KeyDown(int& key, Qt::KeyboardModifiers shift);
    void AdrockComboBox1Change();
    void Irparapgina1Click();
    void Zoom1Click();
    void ppViewer1PageChange();
    void ppViewer1StatusChange();

    // The report's pages have been generated for this showing.
    bool executed() const { return Executed; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    report::BandReport* report_ = nullptr;
    bool Executed = false;
};

}  // namespace zorla
