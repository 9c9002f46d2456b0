// The mass-customer window on both backends, opened in the main window: the list by category
// prefixes (whatever their case) and the e-mail and fax switches, letters printed once per
// customer, and a quotation taken by its number.
#include "TfmMasivoDeClientes.h"
#include "ComoPersona.h"
#include "ConDataModule.h"
#include "DocumentoDePrueba.h"
#include "DocumentoImpreso.h"
#include "MensajesDePrueba.h"
#include "RegistroVentanas.h"
#include "ServidorCorreo.h"
#include "TfmDlgEmailAll.h"
#include "TfmDlgFiltro.h"
#include "TfmMain.h"
#include "VentanasMaestros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <optional>

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Fixture that seeds a small customer base, opens the window through the main window and replaces
// its printing with a recorder. Tests drive the window by its controls or its Click methods, then
// compare the grid, the dialog's dxClientes list, the database and the messages. Dialogs do not
// run on their own here: mensajes.alEjecutar receives each one and returns its result, so a test
// sets that handler before the click that opens a dialog.
class Masivo : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // Each customer of company 1 stands for one case: C1 has e-mail and fax, C2 only e-mail,
        // C3 only fax and no subcategory, C4 nothing at all. C9 has both addresses but belongs to
        // company 2, so only the company can keep it out of the expected lists.
        for (const char *sql :
             {"INSERT INTO Companias (IdCompania, CompaniaNombre) VALUES (2, 'Otra')",
              "INSERT INTO ClientesCategorias (IdCompania, IdClienteCategoria, ClienteCategoriaNombre) VALUES (1, 1, "
              "'Mayoristas'), (1, 2, 'Detalle')",
              "INSERT INTO ClientesSubCategorias (IdCompania, IdClienteCategoria, IdClienteSubCategoria, "
              "ClienteSubCategoriaNombre) VALUES (1, 1, 1, 'Norte'), (1, 1, 2, 'Sur')",
              "INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, IdClienteCategoria, "
              "IdClienteSubCategoria, Email, Fax) VALUES (1, 'C1', 'Ana', 1, 1, 'ana@x.do', '809-1'), (1, 'C2', "
              "'Beto', 1, 2, 'beto@x.do', NULL), (1, 'C3', 'Carla', 2, NULL, NULL, '809-3'), (1, 'C4', 'Dario', "
              "NULL, NULL, NULL, NULL), (2, 'C9', 'Ajena', NULL, NULL, 'x@x.do', '1')"})
            vm().ejecutar(QString::fromUtf8(sql));
        tdm.Sesion.IdRol = 1;
        registrarVentanasMaestros(registro);
        principal = std::make_unique<TfmMain>(registro);
        principal->show();
        // The window is opened by its number in the registry. The cast below yields null if 25
        // brings up another class or no window, and the assertion then ends the set-up.
        principal->AbrirVentana(25);
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        ventana = marco ? qobject_cast<TfmMasivoDeClientes *>(marco->widget()) : nullptr;
        ASSERT_TRUE(ventana);
        // Records page count and dialog flag instead of printing, so "4 dialogo" means four pages
        // with the print dialog asked for. It reports success, which lets the window go on to mark
        // the customers as processed.
        ventana->imprimirCarta = [this](const DocumentoImpreso &d, bool conDialogo) {
            impresiones << QStringLiteral("%1 %2").arg(d.cantidadPaginas()).arg(conDialogo ? "dialogo" : "directo");
            return ResultadoSalida::exito();
        };
    }
    // The windows are destroyed before the base class takes down what they were working on.
    void TearDown() override {
        principal.reset();
        ConDataModule::TearDown();
    }
    // The customers the grid shows, in its order.
    QStringList enLaGrilla() const {
        QStringList r;
        // Group rows have children, and customer rows are leaves that carry data under UserRole.
        // Both conditions are checked, so a category or subcategory heading does not end up in the
        // result.
        for (QTreeWidgetItemIterator it(ventana->tvClientes); *it; ++it)
            if ((*it)->childCount() == 0 && (*it)->data(0, Qt::UserRole).isValid()) r << (*it)->text(0);
        return r;
    }
    int contar(const char *sql) { return vm().valor(QString::fromLatin1(sql)).toInt(); }
    // Sets the three filters, refreshes and returns the ids from the dialog's list, not from the
    // grid. The subcategory box is left as it was, which is empty in a freshly opened window.
    QStringList listados(const QString &categoria, bool email, bool fax) {
        ventana->cbCategoria->setEditText(categoria);
        ventana->ckEmail->setChecked(email);
        ventana->ckFax->setChecked(fax);
        ventana->RefrescarClick();
        QStringList r;
        for (const ClienteMasivo &c : ventana->dlgEmail->dxClientes)
            r << c.IdCliente;
        return r;
    }
    MensajesDePrueba mensajes;
    // Declared before principal, so it is destroyed after the main window that was built from it.
    RegistroVentanas registro;
    std::unique_ptr<TfmMain> principal;
    // The window lives inside the main window's MDI area. QPointer turns null when it is deleted
    // there, so the fixture never holds a stale pointer.
    QPointer<TfmMasivoDeClientes> ventana;
    QStringList impresiones;
};

} // namespace

TEST_P(Masivo, LaListaPorCategoriaYLosInterruptoresDeEmailYFax) {
    // A customer without category has the empty name, which sorts first.
    EXPECT_EQ(listados({}, false, false), QStringList({"C4", "C3", "C1", "C2"}));
    // "May" is enough to match "Mayoristas", since the text is a prefix. Its two customers follow
    // their subcategories, Norte (C1) before Sur (C2).
    EXPECT_EQ(listados(QStringLiteral("May"), false, false), QStringList({"C1", "C2"}));
    EXPECT_EQ(listados({}, true, false), QStringList({"C1", "C2"}));
    // C3 comes before C1 because the order goes by category name, Detalle before Mayoristas, and
    // not by customer id.
    EXPECT_EQ(listados({}, false, true), QStringList({"C3", "C1"}));
    // The two switches narrow the list together: C2 lacks a fax and C3 an e-mail, which leaves C1.
    EXPECT_EQ(listados({}, true, true), QStringList({"C1"}));
    // The quote, the percent sign and the SQL words have to be taken as plain text. No category
    // starts with them, so the list is empty; read as SQL, the condition would let customers
    // through.
    EXPECT_EQ(listados(QStringLiteral("%' OR 1=1 --"), false, false), QStringList());
    for (const ClienteMasivo &c : ventana->dlgEmail->dxClientes)
        EXPECT_TRUE(c.Seleccionado && !c.Enviado);
}

TEST_P(Masivo, LosFiltrosNoDistinguenMayusculasNiMinusculas) {
    const struct {
        const char *categoria, *subCategoria;
        QStringList clientes;
    } casos[] = {
        {"mayoristas", "", {"C1", "C2"}}, {"MAY", "", {"C1", "C2"}}, {"mAyOrIsTaS", "NORTE", {"C1"}},
        {"Mayoristas", "sur", {"C2"}},    {"DET", "", {"C3"}},
    };
    for (const auto &c : casos) {
        // The boxes keep their text from one case to the next. Without emptying them, "MAY" would
        // be typed into a box still holding "mayoristas".
        for (QComboBox *filtro : {ventana->cbCategoria, ventana->cbSubCategoria}) {
            QTest::keyClick(filtro, Qt::Key_Delete); // clears the box
            EXPECT_TRUE(filtro->currentText().isEmpty());
        }
        // Keys go to the inner line edits, as when a user types, whereas listados() sets the text
        // directly.
        QTest::keyClicks(ventana->cbCategoria->lineEdit(), QString::fromLatin1(c.categoria));
        QTest::keyClicks(ventana->cbSubCategoria->lineEdit(), QString::fromLatin1(c.subCategoria));
        QTest::mouseClick(ventana->btRefrescar, Qt::LeftButton);
        EXPECT_EQ(enLaGrilla(), c.clientes) << c.categoria << " / " << c.subCategoria;
    }
    EXPECT_TRUE(mensajes.textos().isEmpty());
}

TEST_P(Masivo, SinLaImpresionDeCotizacionesElModoLoDiceYNoEscribeNada) {
    // Quotation 5 does exist, so the refusal below cannot come from a number that was not found.
    vm().ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Numero) VALUES "
                                 "(1, 1, 16, 41, 5)"));
    QTest::mouseClick(ventana->btRefrescar, Qt::LeftButton);
    // Besides the order rows, these read the document's last number and the last order id, so a
    // number or id used up without leaving a row would show as well.
    const char *const consultas[] = {
        "SELECT COUNT(*) FROM Ordenes", "SELECT COUNT(*) FROM OrdenesDetalle",
        "SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 16",
        "SELECT IdOrden FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1"};
    QList<int> antes;
    for (const char *sql : consultas)
        antes << contar(sql);
    QStringList dialogos;
    // Answers the number dialog with a valid quotation. If the window asked for it despite lacking
    // the print function, the run would go on and the class name would appear in dialogos.
    mensajes.alEjecutar = [&](QDialog &d) {
        dialogos << d.metaObject()->className();
        if (auto *p = qobject_cast<TfmDlgEditarParam *>(&d)) {
            p->txtNumero->setText(QStringLiteral("5"));
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    // An empty function is how the window learns that quotations cannot be printed.
    ventana->dlgEmail->imprimirCotizacion = nullptr;
    QTest::mouseClick(ventana->btCotizacion, Qt::LeftButton);
    EXPECT_EQ(mensajes.textos(), QStringList{"El envío masivo de cotizaciones no está disponible."});
    ASSERT_FALSE(mensajes.mostrados.empty());
    EXPECT_EQ(mensajes.mostrados.front().tipo, TipoMensaje::Advertencia);
    // No dialog at all: the warning has to come before the clerk is asked for a number.
    EXPECT_TRUE(dialogos.isEmpty()) << dialogos.join(u',').toStdString();
    // Nor does the dialog's own entry send quotations without it.
    mensajes.mostrados.clear();
    // Calls the dialog directly with order id 41, not number 5, skipping the check behind the
    // window's button. The messages were cleared first, so the text compared next can only come
    // from this call.
    ventana->dlgEmail->EnviarCotizacionMasiva(41);
    EXPECT_EQ(mensajes.textos(), QStringList{"El envío masivo de cotizaciones no está disponible."});
    EXPECT_TRUE(dialogos.isEmpty());
    QList<int> despues;
    for (const char *sql : consultas)
        despues << contar(sql);
    EXPECT_EQ(despues, antes);
    for (const ClienteMasivo &c : ventana->dlgEmail->dxClientes)
        EXPECT_FALSE(c.Enviado);
}

// Each customer takes one page, so the first print gives "4 dialogo". It leaves all four marked
// Enviado, and the second call finds nobody left and adds no entry.
TEST_P(Masivo, UnaSegundaImpresionNoImprimeNada) {
    listados({}, false, false);
    ventana->ImprimirClick();
    ventana->ImprimirClick();
    EXPECT_EQ(impresiones, QStringList{"4 dialogo"});
    for (const ClienteMasivo &c : ventana->dlgEmail->dxClientes)
        EXPECT_TRUE(c.Enviado) << c.IdCliente.toStdString();
    // A new list starts unprocessed; later prints go without the dialog.
    listados(QStringLiteral("May"), false, false);
    // Refreshing rebuilt the list with Enviado off, so C1 and C2 print again although they were
    // printed above: two pages, "2 directo".
    ventana->ImprimirClick();
    EXPECT_EQ(impresiones, QStringList({"4 dialogo", "2 directo"}));
}

TEST_P(Masivo, UnaCotizacionQueExisteUnaVezSeTomaSinElBuscador) {
    // Number 5 belongs to document 16, the quotations, and number 6 to document 15, which gives
    // one number that is found and one that exists only under another type.
    vm().ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Numero) VALUES "
                                 "(1, 1, 16, 41, 5), (1, 1, 15, 42, 6)"));
    listados({}, false, false);
    // It only has to be set for the quotation mode to be available. Its null result is not used,
    // since the e-mail dialog is rejected before anything is sent.
    ventana->dlgEmail->imprimirCotizacion = [](int, const QString &) { return std::unique_ptr<DocumentoImpreso>(); };
    QStringList dialogos;
    QString numero = QStringLiteral("5");
    mensajes.alEjecutar = [&](QDialog &d) {
        dialogos << d.metaObject()->className();
        if (auto *p = qobject_cast<TfmDlgEditarParam *>(&d)) {
            p->txtNumero->setText(numero);
            return int(QDialog::Accepted);
        }
        // The dialog is not on screen here, so isVisible() would be false whatever its state.
        // isVisibleTo(e) tells whether the box would appear once the dialog is shown.
        if (auto *e = qobject_cast<TfmDlgEmailAll *>(&d)) { EXPECT_TRUE(e->ckCrearCot->isVisibleTo(e)); }
        return int(QDialog::Rejected);
    };
    ventana->CotizacionClick();
    // Exactly these two, in this order: a search dialog opened in between would add a third name.
    EXPECT_EQ(dialogos, QStringList({"velmar::TfmDlgEditarParam", "velmar::TfmDlgEmailAll"}));
    EXPECT_TRUE(mensajes.textos().isEmpty());

    dialogos.clear();
    // The handler captures numero by reference, so this is what it types the next time.
    numero = QStringLiteral("6"); // a number of another document type
    ventana->CotizacionClick();
    // The e-mail dialog is missing from the list, so the run stops at the unknown number.
    EXPECT_EQ(dialogos, QStringList{"velmar::TfmDlgEditarParam"});
    EXPECT_EQ(mensajes.textos(), QStringList{"No existe la cotización 6."});
}

TEST_P(Masivo, ElCargoABalanceTrabajaSobreLaListaYLuegoSeVeProcesado) {
    listados(QStringLiteral("May"), false, false);
    // The path is category Mayoristas, subcategory Sur, first customer. Unchecking the row must
    // also clear Seleccionado in dxClientes, because the charge below reads the list and not the
    // grid.
    ventana->tvClientes->topLevelItem(0)->child(1)->child(0)->setCheckState(0, Qt::Unchecked); // C2
    // The receivables' dialog, registered by class: it charges the marked rows not yet processed.
    RegistroVentanas &registro = RegistroVentanas::global();
    const Ventana *antes = registro.porClase(QStringLiteral("TfmDlgCargoABalance"));
    // Copied by value, since registering the same class below may overwrite the entry that antes
    // points to.
    const Ventana previa = antes ? *antes : Ventana{};
    QStringList cargados;
    registro.registrar({-1, QStringLiteral("TfmDlgCargoABalance"), QStringLiteral("Cargo a balance $"), Apertura::Modal,
                        [&](QWidget *duenio) -> QWidget * {
                            auto *masivo = qobject_cast<TfmMasivoDeClientes *>(duenio);
                            for (ClienteMasivo &c : masivo->dlgEmail->dxClientes)
                                if (c.Seleccionado && !c.Enviado) {
                                    cargados << c.IdCliente;
                                    c.Enviado = true;
                                }
                            return new QDialog(duenio);
                        }});
    int ejecutados = 0;
    mensajes.alEjecutar = [&](QDialog &) { return ++ejecutados, int(QDialog::Accepted); };
    ventana->btCargo->click();
    // Puts the earlier entry back, or one without this factory if there was none. The factory
    // refers to local variables and must not be called after the test ends. The velmar:: prefix is
    // needed because the member ventana hides the function of that name.
    registro.registrar(antes ? previa
                             : velmar::ventana(-1, "TfmDlgCargoABalance", "Cargo a balance $", Apertura::Modal));
    EXPECT_EQ(ejecutados, 1);
    EXPECT_EQ(cargados, QStringList{"C1"});
    const QTreeWidgetItem *mayoristas = ventana->tvClientes->topLevelItem(0);
    // Column 5 shows the processed state. C1 was marked only in the list, so "Sí" proves the grid
    // was brought up to date after the dialog; C2, unchecked, stays blank.
    EXPECT_EQ(mayoristas->child(0)->child(0)->text(5), QStringLiteral("Sí"));
    EXPECT_EQ(mayoristas->child(1)->child(0)->text(5), QString());
}

// "Email" and "Cotización" over the whole list, whose first customers have no address, as a clerk
// runs them: with the branch's server stopped the run says the host is not available and marks and
// keeps nothing, whatever comes first in the list; with it up, the addressed customers are sent and
// shown processed.
TEST_P(Masivo, ConElServidorParadoElEnvioMasivoDiceHostNoDisponibleSeaCualSeaElOrden) {
    if (servidorCorreoDePrueba().isEmpty()) GTEST_SKIP() << "VELMAR_TEST_SMTP no está definido";
    QTemporaryDir carpeta;
    tdm.Sesion.Host = servidorSmtpDePrueba().host;
    tdm.Sesion.EmailDe = QStringLiteral("sucursal@velmar.do");
    tdm.Sesion.RutaEmail = carpeta.path();
    // Quotation 5 (id 41) with one line; copies numbered from 61.
    vm().ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Numero) VALUES "
                                 "(1, 1, 16, 41, 5)"));
    // This order line gives the quotation content to copy, and the update after it sets the
    // counter to 60 so that the next number is 61.
    vm().ejecutar(QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                 "IdOrdenDetalle) VALUES (1, 1, 16, 41, 410)"));
    vm().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 60, Inc = 1 WHERE IdCompania = 1 AND IdSucursal = 1 "
                                 "AND IdDocumento = 16"));
    ventana->dlgEmail->imprimirCotizacion = [](int, const QString &) {
        return std::make_unique<DocumentoDePrueba>(1, QSizeF(216, 279));
    };
    const QString hostNoDisponible = QStringLiteral("Host no disponible.");
    // With the server up, C1 and C2 have addresses and C3 and C4 do not, hence 4 in total, 2 sent
    // and 2 not sent. A quotation run also leaves one copy of order 41 for each customer sent, so
    // copias is 2; the plain e-mail run creates none.
    const struct {
        const char *caso;
        bool cotizacion, servidorArriba;
        QString mensaje;
        QStringList procesados;
        int copias;
    } casos[] = {{"email, servidor parado", false, false, hostNoDisponible, {}, 0},
                 {"cotización, servidor parado", true, false, hostNoDisponible, {}, 0},
                 {"email, servidor arriba",
                  false,
                  true,
                  QStringLiteral("Total clientes = 4, Enviados = 2, No Enviados = 2"),
                  {"C1", "C2"},
                  0},
                 {"cotización, servidor arriba",
                  true,
                  true,
                  QStringLiteral("Total clientes = 4, Enviados = 2, No Enviados = 2"),
                  {"C1", "C2"},
                  2}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Held in an optional so that it can be destroyed halfway through a case. Even the
        // "parado" cases start a server first: that yields a real port which is then closed.
        std::optional<ServidorCorreoPropio> servidor;
        servidor.emplace();
        ASSERT_TRUE(servidor->iniciado());
        tdm.Sesion.Port = QString::number(servidor->puerto());
        // Taken before the possible reset, after which the server can no longer be asked.
        const QString recibidos = servidor->carpeta();
        if (!c.servidorArriba) servidor.reset(); // nothing listens on its port now
        // Removes the copies made by an earlier case and keeps the original, so the count at the
        // end covers this case alone.
        vm().ejecutar(QStringLiteral("DELETE FROM OrdenesDetalle WHERE IdOrden <> 41"));
        vm().ejecutar(QStringLiteral("DELETE FROM Ordenes WHERE IdOrden <> 41"));
        ASSERT_TRUE(activar(*principal));
        // The refresh builds a new list, so nobody is still marked as processed from the case
        // before.
        QTest::mouseClick(ventana->btRefrescar, Qt::LeftButton);
        // C4 and C3 lead the list without an address. The stopped server must be reported all the
        // same, not hidden behind customers that would be passed over.
        ASSERT_EQ(enLaGrilla(), QStringList({"C4", "C3", "C1", "C2"})) << "the customers without address first";
        mensajes.mostrados.clear();
        mensajes.alEjecutar = [&](QDialog &d) {
            if (auto *p = qobject_cast<TfmDlgEditarParam *>(&d)) {
                return dirigirDialogo(d, [p](QDialog &) {
                    clic(p->txtNumero);
                    teclear(QStringLiteral("5"));
                    clic(p->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok));
                });
            }
            auto *e = qobject_cast<TfmDlgEmailAll *>(&d);
            if (!e) return int(QDialog::Rejected);
            // The handler takes the place of exec(), so the dialog has to be shown and activated
            // by hand for real clicks and keys to reach it.
            e->show();
            EXPECT_TRUE(activar(*e));
            // A click toggles the box, so it is clicked only when it is still off.
            if (c.cotizacion && !e->ckCrearCot->isChecked()) clic(e->ckCrearCot);
            reescribir(e->txtTema, QStringLiteral("Ofertas"));
            reescribir(e->Body, QStringLiteral("Vea las ofertas."));
            // The spy is set up before the click, otherwise a run that ended at once would emit
            // finished unseen. wait() keeps the event loop going while the messages are sent, for
            // up to a minute.
            QSignalSpy fin(e, &QDialog::finished);
            clic(e->sbEnviar);
            EXPECT_TRUE(fin.wait(60000));
            e->hide();
            return e->result();
        };
        QTest::mouseClick(c.cotizacion ? ventana->btCotizacion : ventana->btEmail, Qt::LeftButton);
        // Comparing the whole list also rules out a second message, such as one for each customer
        // that failed.
        EXPECT_EQ(mensajes.textos(), QStringList{c.mensaje});
        QStringList procesados;
        for (QTreeWidgetItemIterator it(ventana->tvClientes); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).isValid() && (*it)->text(5) == u"Sí") procesados << (*it)->text(0);
        EXPECT_EQ(procesados, c.procesados);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM Ordenes WHERE IdOrden <> 41"), c.copias);
        if (c.servidorArriba) {
            EXPECT_TRUE(correoPara(QStringLiteral("ana@x.do"), recibidos));
            EXPECT_TRUE(correoPara(QStringLiteral("beto@x.do"), recibidos));
        }
    }
}

// "Email", a subject and "Probar", as a clerk tries the branch's server: stopped, the test says
// "Host no disponible." once and stops there (no "Ver error?", no summary), "Probar" enabled again;
// running, the test message reaches the address typed and the summary counts it sent.
TEST_P(Masivo, ProbarConElServidorParadoDiceHostNoDisponibleUnaVez) {
    if (servidorCorreoDePrueba().isEmpty()) GTEST_SKIP() << "VELMAR_TEST_SMTP no está definido";
    QTemporaryDir carpeta;
    tdm.Sesion.Host = servidorSmtpDePrueba().host;
    tdm.Sesion.EmailDe = QStringLiteral("sucursal@velmar.do");
    tdm.Sesion.RutaEmail = carpeta.path();
    const struct {
        const char *caso;
        bool servidorArriba;
        QString mensaje;
    } casos[] = {{"servidor parado", false, QStringLiteral("Host no disponible.")},
                 {"servidor arriba", true, QStringLiteral("Total clientes = 1, Enviados = 1, No Enviados = 0")}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        std::optional<ServidorCorreoPropio> servidor;
        servidor.emplace();
        ASSERT_TRUE(servidor->iniciado());
        tdm.Sesion.Port = QString::number(servidor->puerto());
        const QString recibidos = servidor->carpeta();
        if (!c.servidorArriba) servidor.reset(); // nothing listens on its port now
        // A new address for each case, so a message found under it can only come from this one.
        const QString prueba = direccionUnica();
        ASSERT_TRUE(activar(*principal));
        QTest::mouseClick(ventana->btRefrescar, Qt::LeftButton);
        mensajes.mostrados.clear();
        bool probarHabilitado = false;
        mensajes.alEjecutar = [&](QDialog &d) {
            // "Probar" asks for the address in an input dialog, which comes through this same
            // handler while the call for the e-mail dialog is still in progress.
            if (auto *pregunta = qobject_cast<QInputDialog *>(&d)) {
                return dirigirDialogo(d, [&](QDialog &) {
                    reescribir(pregunta->findChild<QLineEdit *>(), prueba);
                    pulsar(Qt::Key_Return);
                });
            }
            auto *e = qobject_cast<TfmDlgEmailAll *>(&d);
            if (!e) return int(QDialog::Rejected);
            e->show();
            EXPECT_TRUE(activar(*e));
            reescribir(e->txtTema, QStringLiteral("Prueba"));
            clic(e->sbPrueba);
            // Both conditions are needed: the button is also enabled before the trial starts, so
            // its state alone would not show that the trial is over.
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return e->sbPrueba->isEnabled() && !mensajes.mostrados.empty(); }, 60000));
            probarHabilitado = e->sbPrueba->isEnabled();
            EXPECT_TRUE(activar(*e));
            // Escape leaves the dialog without starting the mass sending.
            pulsar(Qt::Key_Escape);
            e->hide();
            return e->result();
        };
        QTest::mouseClick(ventana->btEmail, Qt::LeftButton);
        EXPECT_EQ(mensajes.textos(), QStringList{c.mensaje});
        EXPECT_TRUE(probarHabilitado);
        // The message must be there with the server up and must be absent with it stopped.
        EXPECT_EQ(correoPara(prueba, recibidos).has_value(), c.servidorArriba);
        // A trial is not a sending: the customers stay unprocessed even when the message arrived.
        for (const ClienteMasivo &m : ventana->dlgEmail->dxClientes)
            EXPECT_FALSE(m.Enviado) << m.IdCliente.toStdString();
    }
}

// TEST_P only defines the tests; without this instantiation none of them would run.
VELMAR_EN_AMBOS_MOTORES(Masivo);
