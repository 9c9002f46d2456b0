/*
 * Checks what the customer window, the TfmVendedor window and the TfmOtrosContacto window show,
 * store and pass on, on both backends. The fixture logs in, turns on automatic codes and builds a
 * main window; a test then makes its window on tdm or has the main window open it. Rows are
 * prepared with SQL before the window searches, messages gather in mensajes, alDialogo plays the
 * dialogs, and the result is read back from the tables. principal->CodigoContacto links the
 * windows: a save can leave a code there, and a customer window that opens or is activated takes
 * it.
 */
#include "TfmCliente.h"
#include "../core/SesionDePrueba.h"
#include "ComoPersona.h"
#include "TfmDlgBuscarProducto.h"
#include "TfmDlgHistorial.h"
#include "TfmMain.h"
#include "TfmOtrosContacto.h"
#include "TfmTicket.h"
#include "TfmVendedor.h"
#include "VentanasMaestros.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {
// Shared base of the tests: a logged-in session with prefixes and automatic codes, and a main
// window that is built but not yet shown.
class Contactos_ : public pruebas::PruebaDeSesion {
protected:
    void SetUp() override {
        PruebaDeSesion::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The login's reply has to be waiting before IniciarSesion asks for it. This queue is
        // apart from mensajes.respuestas, which answers the message boxes.
        respuestas.push_back(std::pair{QStringLiteral("Admin"), QString()});
        ASSERT_TRUE(tdm.IniciarSesion(false));
        auto &s = tdm.Sesion;
        s.ClientePrefijo = QStringLiteral("C");
        s.VendedorPrefijo = QStringLiteral("V");
        s.OtroContactoPrefijo = QStringLiteral("O");
        s.IdClienteSecuenciaAutomatica = s.IdVendedorSecuenciaAutomatica = s.IdOtroContactoSecuenciaAutomatica = true;
        // The counter holds the last number used, so the first customer saved gets C000042.
        contador("IdCliente", 41);
        // Built while registro is still empty. Tests that open windows by id register them later,
        // before the first AbrirVentana.
        principal = std::make_unique<TfmMain>(registro);
    }
    void TearDown() override {
        principal.reset();
        PruebaDeSesion::TearDown();
    }
    // Sets a counter of company 1, branch 1. The column's name goes into the text, since only
    // values can be bound.
    void contador(const char *columna, int valor) {
        vm().ejecutar(QStringLiteral("UPDATE UltimosId SET %1 = :v WHERE IdCompania = 1 AND IdSucursal = 1")
                          .arg(QLatin1String(columna)),
                      {{"v", valor}});
    }
    // Adds a customer directly, with the window's checks and the code counter left out, so the
    // counter stays where it was.
    void cliente(const char *codigo, const char *nombre) {
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, :c, :n)"),
                      {{"c", QString::fromUtf8(codigo)}, {"n", QString::fromUtf8(nombre)}});
    }
    // Adds one through the window with that name and saves it.
    bool agregar(TfmContacto &w, const QString &nombre, bool grabarYCerrar = false) {
        w.dxNuevoClick();
        // The name's column comes from the window's descriptor, which lets one helper serve the
        // three kinds of contact.
        w.qrDatos->setValor(w.descriptor().columnaNombre, nombre);
        if (grabarYCerrar) {
            w.dxBarButton1Click();
            // The result is read from the record's state: one that was refused is still being
            // edited.
            return !w.qrDatos->editando();
        }
        return w.dxGrabarClick();
    }
    // Runs a query for a single number, used for row counts and for the counter's value.
    int filas(const QString &sql) { return vm().valor(sql).toInt(); }
    QStringList textos() { return mensajes.textos(); }
    // The customer window as the main window's dispatcher opens it, its first search applied.
    TfmCliente *abrirClientes() {
        registrarVentanasMaestros(registro);
        principal->show();
        principal->AbrirVentana(200);
        // Gives null if the active window is not a customer window; the callers assert on it.
        auto *w = qobject_cast<TfmCliente *>(principal->Area()->activeSubWindow()->widget());
        if (w) w->dxBarApplyWhereClick();
        return w;
    }

    // Declared before principal, so it outlives the main window that was built on it.
    RegistroVentanas registro;
    std::unique_ptr<TfmMain> principal;
};
// Needed for the TEST_P bodies below to run at all; it gives them both backends.
VELMAR_EN_AMBOS_MOTORES(Contactos_);
} // namespace

// A plain save assigns the code, announces it and leaves it in principal->CodigoContacto. The same
// window is then used to see that its history dialog belongs to the saved customer.
TEST_P(Contactos_, ClienteNuevoTomaElCodigoDeLaSucursalLoAnunciaYLoEntrega) {
    TfmCliente w(tdm);
    w.show();
    w.dxNuevoClick();
    EXPECT_FALSE(w.dxCodigo()->isEnabled()); // assigned at the save
    EXPECT_EQ(w.qrDatos->valor(QStringLiteral("IdSucursal")).toInt(), 1);
    EXPECT_EQ(w.qrDatos->valor(QStringLiteral("Activo")).toInt(), 1);
    EXPECT_EQ(w.qrDatos->valor(QStringLiteral("IdMoneda")).toString(), QStringLiteral("RD"));
    // A cancelled record uses up no number: the next save still gets 42.
    w.dxCancelarClick();
    ASSERT_TRUE(agregar(w, QStringLiteral("ACME")));
    EXPECT_EQ(textos(), QStringList{"Código Asignado :C000042"});
    EXPECT_EQ(principal->CodigoContacto, QStringLiteral("C000042"));
    QString historial;
    // Reads the name from the dialog's label without showing it, and closes it as rejected.
    alDialogo = [&](QDialog &d) {
        historial = dynamic_cast<TfmDlgHistorial &>(d).lblContactoNombre->text();
        return int(QDialog::Rejected);
    };
    w.dxHistorial->trigger();
    EXPECT_EQ(historial, QStringLiteral("ACME"));
    const auto fila = vm().primeraFila(QStringLiteral("SELECT * FROM Clientes WHERE IdCliente = 'C000042'"));
    ASSERT_TRUE(fila);
    EXPECT_EQ(fila->value("ClienteNombre").toString(), QStringLiteral("ACME"));
    EXPECT_EQ(fila->value("Replicar").toInt(), 1);

    // "Grabar x" announces nothing and hands nothing back; editing never announces.
    principal->CodigoContacto.clear();
    mensajes.mostrados.clear();
    // A code left in CodigoContacto would be searched by this window as it opens, which is one
    // more reason for clearing it above.
    TfmCliente x(tdm);
    x.show();
    ASSERT_TRUE(agregar(x, QStringLiteral("Beta"), true));
    // The quiet save takes its number from the counter like the other, 43 after 42.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM Clientes WHERE IdCliente = 'C000043'")), 1);
    w.qrDatos->editar();
    // The code is fixed once assigned, so the box stays closed while editing too.
    EXPECT_FALSE(w.dxCodigo()->isEnabled());
    w.qrDatos->setValor(QStringLiteral("ClienteNombre"), QStringLiteral("ACME SRL"));
    EXPECT_TRUE(w.dxGrabarClick());
    EXPECT_TRUE(textos().isEmpty());
    EXPECT_TRUE(principal->CodigoContacto.isEmpty());
}

// One new record is refused three times, for a blank name, a name in use and a missing voucher
// type, and is accepted once all three are put right.
TEST_P(Contactos_, RechazosAntesDeGrabarEnSuOrden) {
    cliente("C1", "ACME");
    cliente("C2", "Otro");
    TfmCliente w(tdm);
    w.show();
    EXPECT_FALSE(agregar(w, QStringLiteral("  ")));
    // The refused record stays being added with what was typed.
    w.qrDatos->setValor(QStringLiteral("ClienteNombre"), QStringLiteral("ACME"));
    EXPECT_FALSE(w.dxGrabarClick());
    // Set just before the third attempt, whose name is free, so that it gets as far as the voucher
    // type.
    tdm.Sesion.ncf_Activo = tdm.Sesion.EmiteNCF = true;
    w.qrDatos->setValor(QStringLiteral("ClienteNombre"), QStringLiteral("Nuevo"));
    EXPECT_FALSE(w.dxGrabarClick());
    EXPECT_EQ(textos(), (QStringList{"Especifique el Nombre.", "Este cliente ya existe!.",
                                     "Especifique el Tipo de Comprobante Fiscal."}));
    EXPECT_EQ(mensajes.mostrados[1].tipo, TipoMensaje::Advertencia);
    w.qrDatos->setValor(QStringLiteral("TipoCF"), QStringLiteral("02"));
    EXPECT_TRUE(w.dxGrabarClick());
    // Renaming an existing customer to another's name is allowed.
    tdm.Sesion.ncf_Activo = false;
    // Drops the search condition, and opening again reads all customers, so that C2 can be found
    // in the list.
    w.BrlDbWhere.CancelSearch();
    w.qrDatos->abrir();
    // Rows are compared by index, so moving the current record inside the loop does not disturb
    // it.
    for (int i = 0; i < w.qrDatos->filasLeidas(); ++i)
        if (w.qrDatos->valorFila(i, w.qrDatos->indiceCampo(QStringLiteral("IdCliente"))) == QStringLiteral("C2"))
            w.qrDatos->ir(i);
    w.qrDatos->editar();
    w.qrDatos->setValor(QStringLiteral("ClienteNombre"), QStringLiteral("ACME"));
    EXPECT_TRUE(w.dxGrabarClick());
    // C1 and the renamed C2 now share the name.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM Clientes WHERE ClienteNombre = 'ACME'")), 2);
}

// Six digits end at 999999, so the next number does not fit in a code. The save must fail with one
// error and leave the table and the counter as they were.
TEST_P(Contactos_, EnElLimiteDeCodigosNoGrabaNiMueveElContador) {
    contador("IdCliente", 999999);
    TfmCliente w(tdm);
    w.show();
    EXPECT_FALSE(agregar(w, QStringLiteral("ACME")));
    ASSERT_EQ(mensajes.mostrados.size(), 1u);
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Error);
    EXPECT_EQ(mensajes.mostrados[0].texto,
              QStringLiteral("Esta sucursal excedio el límite de clientes.\nComuniquese con su administrador."));
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM Clientes")), 0);
    // The counter must not stay raised after the failed save.
    EXPECT_EQ(filas(QStringLiteral("SELECT IdCliente FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1")), 999999);
}

// Runs through the answers of the registry: not found, not active, and valid with the data copied
// on Yes.
TEST_P(Contactos_, ElRncDelRegistroLlenaLosDatosAlAceptar) {
    // Each row is number, name, trade name, phone and status. Street and number are the same for
    // both, "Calle 1" and "5", which the question joins as "Calle 1, 5".
    const char *filas[][5] = {{"101000011", "ACME SRL", "", "5551234", "ACTIVO"},
                              {"101000029", "Cerrada", "", "", "SUSPENDIDO"}};
    for (const auto &f : filas)
        vm().ejecutar(QStringLiteral("INSERT INTO DGII_RNC (RNC_CEDULA, NOMBRE_RAZON_SOCIAL, NOMBRE_COMERCIAL, "
                                     "DIRECCION, NUMERO, TELEFONO, ESTATUS) VALUES (:a, :b, :c, 'Calle 1', '5', :d, "
                                     ":e)"),
                      {{"a", f[0]}, {"b", f[1]}, {"c", f[2]}, {"d", f[3]}, {"e", f[4]}});
    TfmCliente w(tdm);
    w.show();
    w.dxNuevoClick();
    // 999 is not in the registry; 101-00002-9 matches 101000029 once the dashes are gone, and that
    // one is suspended.
    for (const char *rnc : {"999", "101-00002-9"}) {
        w.qrDatos->setValor(QStringLiteral("RNC"), QString::fromLatin1(rnc));
        w.RNCExit();
    }
    // Queued only now, right before the look-up that asks a question.
    mensajes.respuestas.push_back(QMessageBox::Yes);
    w.qrDatos->setValor(QStringLiteral("RNC"), QStringLiteral("101-00001-1"));
    w.RNCExit();
    EXPECT_EQ(textos(), (QStringList{"RNC NO VALIDO!", "RNC NO ACTIVO!",
                                     "RNC VALIDO!\n\nNEGOCIO          :  ACME SRL\nDIRECCION       :  Calle 1, 5\n"
                                     "TELEFONO         :  (809)555-1234\n\nAPLICAR DATOS?"}));
    EXPECT_EQ(w.qrDatos->valor(QStringLiteral("ClienteNombre")).toString(), QStringLiteral("ACME SRL"));
    // The seven digits 5551234 are given the prefix 809 and punctuation.
    EXPECT_EQ(w.qrDatos->valor(QStringLiteral("Telefono1")).toString(), QStringLiteral("(809)555-1234"));
    EXPECT_EQ(w.qrDatos->valor(QStringLiteral("TipoCF")).toString(), QStringLiteral("01"));
    EXPECT_EQ(w.qrDatos->valor(QStringLiteral("IdPais")).toInt(), 1);
}

// The main window passes a request through two members, and the customer window clears each as it
// takes it: a flag to start adding and a code to search.
TEST_P(Contactos_, EntregaConLaVentanaPrincipal) {
    cliente("C7", "Siete");
    principal->AgregarAlAbrir = true;
    TfmCliente w(tdm);
    w.show();
    // Cleared once used; otherwise the next customer window would start adding as well.
    EXPECT_FALSE(principal->AgregarAlAbrir);
    EXPECT_EQ(w.modo(), TfmDatos::Modo::Agrega);
    w.dxCancelarClick();

    principal->CodigoContacto = QStringLiteral("C7");
    TfmCliente v(tdm);
    v.show();
    EXPECT_TRUE(principal->CodigoContacto.isEmpty());
    // Only the customer of that code is read, with no search applied by the test.
    EXPECT_EQ(v.qrDatos->filasLeidas(), 1);
    EXPECT_EQ(v.qrDatos->valor(QStringLiteral("ClienteNombre")).toString(), QStringLiteral("Siete"));
}

// Opening 200 again must not make a second window: the one already open comes to the front and
// searches the code left for it.
TEST_P(Contactos_, UnCodigoEntregadoAUnaVentanaYaAbiertaSeBuscaAlActivarla) {
    cliente("C7", "Siete");
    cliente("C8", "Ocho");
    TfmCliente *w = abrirClientes();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->qrDatos->filasLeidas(), 2);
    // Puts another window in front, so that going back to 200 really activates it.
    principal->AbrirVentana(202);
    principal->CodigoContacto = QStringLiteral("C8");
    principal->AbrirVentana(200);
    EXPECT_EQ(principal->Area()->activeSubWindow()->widget(), w);
    EXPECT_TRUE(principal->CodigoContacto.isEmpty());
    // The list had both customers before; now it holds only the one asked for.
    ASSERT_EQ(w->qrDatos->filasLeidas(), 1);
    EXPECT_EQ(w->qrDatos->valor(QStringLiteral("ClienteNombre")).toString(), QStringLiteral("Ocho"));
}

// Uses real focus changes, since the look-up hangs on leaving the box, and checks the credit limit
// on its way in and out of the record.
TEST_P(Contactos_, ElRncSeConsultaCadaVezQueSeSaleEditandoYElLimiteSeMuestraConMiles) {
    vm().ejecutar(QStringLiteral("INSERT INTO DGII_RNC (RNC_CEDULA, NOMBRE_RAZON_SOCIAL, ESTATUS) VALUES "
                                 "('101000011', 'ACME SRL', 'ACTIVO')"));
    vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, RNC, LimiteCredito) "
                                 "VALUES (1, 'C1', 'ACME', '101-00001-1', 150000)"));
    registrarVentanasMaestros(registro);
    principal->show();
    ASSERT_TRUE(activar(*principal));
    principal->AbrirVentana(200);
    auto *w = qobject_cast<TfmCliente *>(principal->Area()->activeSubWindow()->widget());
    ASSERT_TRUE(w);
    // Nothing is being edited yet, so F9 applies the opening search; near the end the same key
    // saves.
    QTest::keyClick(w, Qt::Key_F9);
    QLineEdit *limite = w->texto(QStringLiteral("LimiteCredito"));
    EXPECT_EQ(limite->text(), QStringLiteral("150,000.00"));
    QLineEdit *rnc = w->texto(QStringLiteral("RNC"));
    // Browsing asks nothing.
    clic(rnc);
    clic(w->dxNombre());
    EXPECT_TRUE(textos().isEmpty()) << textos().join(u'|').toStdString();

    // The registry row has neither address nor phone, so both stay empty in the question and no
    // lone comma appears.
    const QString valido = QStringLiteral("RNC VALIDO!\n\nNEGOCIO          :  ACME SRL\nDIRECCION       :  \n"
                                          "TELEFONO         :  \n\nAPLICAR DATOS?");
    QTest::keyClick(w, Qt::Key_F2);
    // Passing through the stored number while editing, by mouse or by Enter, looks it up each time.
    clic(rnc);
    // First of the two look-ups; Return below makes the second. Both are declined, as no answer is
    // queued.
    clic(w->dxNombre());
    clic(rnc);
    pulsar(Qt::Key_Return);
    EXPECT_EQ(textos(), QStringList(2, valido));
    clic(rnc);
    pulsar(Qt::Key_End);
    // Turns 101-00001-1 into 101-00001-19, which the registry does not have.
    teclear(QStringLiteral("9"));
    clic(w->dxNombre());
    EXPECT_EQ(textos().last(), QStringLiteral("RNC NO VALIDO!"));
    // Blanks around the number are no part of it.
    reescribir(rnc, QStringLiteral(" 101000011 "));
    mensajes.respuestas.push_back(QMessageBox::Yes);
    clic(limite);
    // Two questions for the stored number, the warning and this last question.
    EXPECT_EQ(textos().size(), 4);
    EXPECT_EQ(textos().last(), valido);
    EXPECT_EQ(w->qrDatos->valor(QStringLiteral("ClienteNombre")).toString(), QStringLiteral("ACME SRL"));

    // A limit typed with thousands is kept and shown with them.
    QTest::keyClick(limite, Qt::Key_A, Qt::ControlModifier);
    teclear(QStringLiteral("2,500.5"));
    // The comma is taken as a thousands mark: "2,500.5" is stored as 2500.5 and shown again as
    // "2,500.50".
    QTest::keyClick(w, Qt::Key_F9);
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT LimiteCredito FROM Clientes WHERE IdCliente = 'C1'")).toDouble(),
              2500.5);
    EXPECT_EQ(limite->text(), QStringLiteral("2,500.50"));
}

// Adding a destination is refused while browsing and works while editing a stored customer.
TEST_P(Contactos_, DestinosSoloEditandoUnClienteGuardado) {
    cliente("C1", "ACME");
    TfmCliente w(tdm);
    w.show();
    w.dxBarApplyWhereClick();
    w.sbAgregarDestinoClick();
    EXPECT_EQ(textos(),
              QStringList{"Para agregar destinos debe hacerlo en estado de edición. (El suplidor ya debe existir)."});
    w.dxEditarClick();
    w.sbAgregarDestinoClick();
    QTest::keyClicks(w.dxDestino, QStringLiteral("Almacen Norte"));
    w.sbGrabarDestinoClick();
    w.dxCancelarClick(); // the destination was written on its own
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM TDestinos WHERE IdContacto = 'C1' AND Destino = "
                                   "'Almacen Norte'")),
              1);
    // The customer's edit is already over, and the deletion reaches the table at once.
    w.sbBorrarDestinoClick();
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM TDestinos")), 0);
}

// Two destinations, so that the test can tell whether the correction went to the one chosen in the
// grid and to no other.
TEST_P(Contactos_, LosDatosDeUnDestinoGrabadoSeGrabanSolos) {
    cliente("C1", "ACME");
    vm().ejecutar(QStringLiteral("INSERT INTO TDestinos (IdCompania, IdContacto, Destino, DatosBox) VALUES (1, 'C1', "
                                 "'Almacen Norte', 'Calle 1'), (1, 'C1', 'Almacen Sur', 'Calle 2')"));
    TfmCliente *w = abrirClientes();
    ASSERT_TRUE(w);
    w->dxEditar->trigger();
    // Brings the page with the destinations to the front, so that the grid can be clicked.
    w->pcDatos->setCurrentWidget(w->dxDestino->parentWidget());
    // A table view gets its mouse events in its viewport, so the click is aimed there, at the
    // middle of a cell in the second row, "Almacen Sur".
    QTest::mouseClick(w->gridDestinos->viewport(), Qt::LeftButton, {},
                      w->gridDestinos->visualRect(w->gridDestinos->model()->index(1, 2)).center());
    w->dxDestinoDatosBox->setFocus();
    // The typed text has to follow "Calle 2" and not go before it.
    w->dxDestinoDatosBox->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->dxDestinoDatosBox, QStringLiteral(", local 4"));
    // Only the destination's own button is pressed; the customer is still being edited when the
    // table is checked.
    w->sbGrabarDestino->click();
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT DatosBox FROM TDestinos WHERE Destino = 'Almacen Sur'")).toString(),
              QStringLiteral("Calle 2, local 4"));
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT DatosBox FROM TDestinos WHERE Destino = 'Almacen Norte'")).toString(),
              QStringLiteral("Calle 1"));
    EXPECT_TRUE(textos().isEmpty()) << textos().join(u'|').toStdString();
}

// Goes through the customer's product list, adding, editing and saving a row, and then an import
// that fails halfway.
TEST_P(Contactos_, CatalogoYLasImportacionesDesdeLaVentana) {
    cliente("C1", "ACME");
    vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta) VALUES (1, 'P1', "
                                 "'Tornillo')"));
    TfmCliente w(tdm);
    w.show();
    w.dxBarApplyWhereClick();
    w.txtIdProducto->setText(QStringLiteral("P1"));
    // Leaving the box with a known code fills in the product's name.
    w.txtIdProductoExit();
    EXPECT_EQ(w.txtProductoNombre->text(), QStringLiteral("Tornillo"));
    w.txtPrecio->setText(QStringLiteral("12.50"));
    w.bAgregarProductoClick();
    // After adding, the boxes are ready for another product: no code, and a price of 0.00.
    EXPECT_TRUE(w.txtIdProducto->text().isEmpty());
    EXPECT_EQ(w.txtPrecio->text(), QStringLiteral("0.00"));
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM ClientesProductos WHERE IdCliente = 'C1' AND "
                                   "ProductoNombre = 'Tornillo'")),
              1);
    // A row is edited in the grid; "Grabar" and "Cancelar" show only meanwhile.
    EXPECT_TRUE(w.bGrabarProducto->isHidden());
    QAbstractItemModel *grilla = w.gridProductos->model();
    // Column 6 is the price. Changing it starts the row's edit, while column 2, the product's
    // code, refuses the change.
    EXPECT_TRUE(grilla->setData(grilla->index(0, 6), QStringLiteral("15.00")));
    EXPECT_FALSE(grilla->setData(grilla->index(0, 2), QStringLiteral("P2"))); // the key stays
    EXPECT_FALSE(w.bGrabarProducto->isHidden());
    EXPECT_TRUE(w.bBorrarProducto->isHidden());
    w.bGrabarProducto->click();
    EXPECT_TRUE(w.bGrabarProducto->isHidden());
    // Compared as Dinero, so 15 and 15.00 count as equal however the backend returns them.
    EXPECT_EQ(Dinero::desdeVariant(vm().valor(QStringLiteral("SELECT Precio FROM ClientesProductos"))),
              Dinero::desdeTexto(QStringLiteral("15")).value());

    // An import that fails on line 3 asks, and on Yes shows the error with its line and column.
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("clientes.csv"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("CLIENTE,EMAIL\nUno,\nDos," + QByteArray(300, 'x') + "\n");
    // Closing writes out what is still buffered, so the import finds the whole file.
    f.close();
    alDialogo = [&](QDialog &d) {
        // Chooses the file in the dialog without showing it; Accepted then hands it to the import.
        static_cast<QFileDialog &>(d).selectFile(ruta);
        return int(QDialog::Accepted);
    };
    mensajes.respuestas.push_back(QMessageBox::Yes);
    w.dxImportarClientesClick();
    EXPECT_EQ(textos(), (QStringList{"Ha ocurrido un error en la importación. Ver error?",
                                     "Línea 3, columna EMAIL: el valor pasa de 255 caracteres."}));
    // Still only C1: "Uno", which came before the failing line, was not kept either.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM Clientes")), 1);
}

// A sheet whose columns are called otherwise: the import's error question names the missing column
// and the list is not read again as after an import (a customer another station added meanwhile
// stays out of it).
TEST_P(Contactos_, UnArchivoSinLaColumnaClienteSeRechazaYLaListaNoSeRelee) {
    cliente("C1", "Uno");
    TfmCliente *w = abrirClientes();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->qrDatos->filasLeidas(), 1);
    // Added after the list was read. It serves as a marker: a list read again would show two rows.
    cliente("C2", "Dos");
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("clientes.csv"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("NOMBRE,RNC\nFerreteria Norte,101-1\n");
    f.close();
    alDialogo = [&](QDialog &d) {
        static_cast<QFileDialog &>(d).selectFile(ruta);
        return int(QDialog::Accepted);
    };
    mensajes.respuestas.push_back(QMessageBox::Yes);
    clic(w->BrowseMode->widgetForAction(w->dxImportarClientes));
    // Lets pending events run, so that a re-reading put off until later would also be noticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(textos(), (QStringList{"Ha ocurrido un error en la importación. Ver error?",
                                     "El archivo no tiene la columna CLIENTE."}));
    EXPECT_EQ(w->qrDatos->filasLeidas(), 1);
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM Clientes")), 2);
    // The refused file used up no code.
    EXPECT_EQ(filas(QStringLiteral("SELECT IdCliente FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1")), 41);
}

// The other two kinds of contact differ in what a save does: TfmVendedor announces the code but
// leaves none in the main window, and TfmOtrosContacto does both and accepts a repeated name.
TEST_P(Contactos_, VendedoresYOtrosContactosConLasDiferenciasDeSuPerfil) {
    TfmVendedor v(tdm);
    v.show();
    EXPECT_FALSE(v.dxCodigo()->isEnabled());
    ASSERT_TRUE(agregar(v, QStringLiteral("Zoila")));
    ASSERT_TRUE(agregar(v, QStringLiteral("Ana")));
    EXPECT_EQ(textos(), (QStringList{"Código Asignado :V000001", "Código Asignado :V000002"}));
    EXPECT_TRUE(principal->CodigoContacto.isEmpty()); // no hand-back
    v.BrlDbWhere.CancelSearch();
    // Reads all again without the search condition. Ana was saved after Zoila and yet comes first,
    // so the list goes by name.
    v.qrDatos->abrir();
    EXPECT_EQ(v.qrDatos->valorFila(0, v.qrDatos->indiceCampo(QStringLiteral("VendedorNombre"))).toString(),
              QStringLiteral("Ana"));

    mensajes.mostrados.clear();
    TfmOtrosContacto o(tdm);
    o.show();
    ASSERT_TRUE(agregar(o, QStringLiteral("Pedro"), true)); // "Grabar x" announces and hands back too
    EXPECT_EQ(principal->CodigoContacto, QStringLiteral("O000001"));
    TfmOtrosContacto o2(tdm);
    o2.show();
    ASSERT_TRUE(agregar(o2, QStringLiteral("Pedro"))); // no duplicate-name check
    EXPECT_EQ(textos(), (QStringList{"Código Asignado :O000001", "Código Asignado :O000002"}));
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM OtrosContactos WHERE OtroContactoNombre = 'Pedro'")), 2);
}

// The subcategories offered follow the category of the current row, and the table of this contact
// names both columns differently from the customers' one.
TEST_P(Contactos_, LasListasSiguenLaFilaConLosNombresDeColumnaDeCadaTabla) {
    vm().ejecutar(QStringLiteral("INSERT INTO ClientesCategorias (IdCompania, IdClienteCategoria, "
                                 "ClienteCategoriaNombre) VALUES (1, 1, 'Mayoristas'), (1, 2, 'Detalle')"));
    vm().ejecutar(QStringLiteral("INSERT INTO ClientesSubCategorias (IdCompania, IdClienteCategoria, "
                                 "IdClienteSubCategoria, ClienteSubCategoriaNombre) VALUES (1, 1, 1, 'Norte'), "
                                 "(1, 1, 2, 'Sur'), (1, 2, 3, 'Colmados')"));
    vm().ejecutar(QStringLiteral("INSERT INTO OtrosContactos (IdCompania, IdOtroContacto, OtroContactoNombre, "
                                 "IdOtroContactoCategoria, IdOtroContactoSubCategoria) VALUES (1, 'O1', 'Uno', 1, 2)"));
    vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Nivel3) VALUES (1, "
                                 "'C1', 'Uno', 'Nivel 2')"));
    TfmOtrosContacto o(tdm);
    o.show();
    o.dxBarApplyWhereClick();
    // The contact is in category 1, which has Norte and Sur; Colmados belongs to category 2 and
    // must stay out.
    EXPECT_EQ(o.listas().lista(QStringLiteral("IdOtroContactoSubCategoria"))->filas(), 2);
    EXPECT_EQ(o.listas().combo(QStringLiteral("IdOtroContactoSubCategoria"))->currentText(), QStringLiteral("Sur"));
    TfmCliente c(tdm);
    c.show();
    c.dxBarApplyWhereClick();
    EXPECT_EQ(c.findChild<QComboBox *>(QStringLiteral("Nivel3"))->currentText(), QStringLiteral("Nivel 2"));
}

// The button goes through the main window's own action, so disabling that action also closes this
// way in.
TEST_P(Contactos_, CuentasPorCobrarLlevaElCodigoALaConsultaSiElRolLaPermite) {
    cliente("C1", "ACME");
    TfmCliente w(tdm);
    w.show();
    w.dxBarApplyWhereClick();
    int consultas = 0;
    // Counts the times the action fires, without depending on what it opens.
    QObject::connect(principal->Accion(QStringLiteral("acConsCxc")), &QAction::triggered, [&] { ++consultas; });
    w.dxCuentasPorCobrar->trigger();
    EXPECT_EQ(consultas, 1);
    EXPECT_EQ(principal->CodigoContacto, QStringLiteral("C1"));
    principal->Accion(QStringLiteral("acConsCxc"))->setEnabled(false);
    w.dxCuentasPorCobrar->trigger();
    // Still 1: the second attempt ended in the message and the action did not fire.
    EXPECT_EQ(consultas, 1);
    EXPECT_EQ(textos(), QStringList{"Acceso negado."});
}

// Three things done through dialogs: the sales factors, the product search for an unknown code and
// the customer search that tickets use.
TEST_P(Contactos_, FactoresBusquedaDeProductosYLaBusquedaDeLosTickets) {
    cliente("C1", "ACME");
    vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta) VALUES (1, 'P1', "
                                 "'Tornillo')"));
    TfmCliente w(tdm);
    w.show();
    // "Factor de vta." only for a saved customer.
    w.dxNuevoClick();
    w.dxFactores->trigger();
    EXPECT_EQ(textos(), QStringList{"Los factores se asigna en edición."});
    w.dxCancelarClick();
    w.dxBarApplyWhereClick();
    QStringList abiertos;
    // Notes the class of each dialog in order. In the product search it also sets P1, as if chosen
    // there; for any other dialog the cast is null and nothing is set.
    alDialogo = [&](QDialog &d) {
        abiertos << QString::fromLatin1(d.metaObject()->className());
        if (auto *b = qobject_cast<TfmDlgBuscarProducto *>(&d)) b->IdProducto = QStringLiteral("P1");
        return int(QDialog::Accepted);
    };
    w.dxFactores->trigger();
    // An unknown code opens the product search; the product chosen there fills both boxes.
    w.txtIdProducto->setText(QStringLiteral("TOR"));
    w.txtIdProductoExit();
    EXPECT_EQ(abiertos, (QStringList{"velmar::TfmDlgFactores", "velmar::TfmDlgBuscarProducto"}));
    EXPECT_EQ(w.txtIdProducto->text(), QStringLiteral("P1"));
    EXPECT_EQ(w.txtProductoNombre->text(), QStringLiteral("Tornillo"));

    // The tickets' customer look-up is the name search.
    registrarVentanasMaestros(registro);
    // Replaces the hook above: this dialog is accepted through its own button, so that its code
    // runs and the customer is picked.
    alDialogo = [](QDialog &d) {
        d.findChild<QPushButton *>(QStringLiteral("bAceptar"))->click();
        return d.result();
    };
    // Registering the windows has connected this function to the name search. "acm" in small
    // letters finds ACME.
    const auto elegido = TfmTicket::buscarCliente(QStringLiteral("acm"), nullptr);
    // The function is static and would stay set for later tests. It is cleared before the
    // assertion, which could leave the test early.
    TfmTicket::buscarCliente = nullptr;
    ASSERT_TRUE(elegido);
    EXPECT_EQ(elegido->IdCliente, QStringLiteral("C1"));
    EXPECT_EQ(elegido->Nombre, QStringLiteral("ACME"));
}
