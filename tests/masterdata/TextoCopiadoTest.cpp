// Texts the windows copy from the taxpayer registry or from a customer, on both backends: cut by
// whole letters to the record's columns, so the question shows, and the save keeps, what fits.
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "ConDataModule.h"
#include "MensajesDePrueba.h"
#include "TfmCliente.h"
#include "TfmDlgBusquedaCli.h"
#include "TfmMain.h"
#include "TfmSuplidor.h"
#include "TfmTicket.h"
#include "VentanasMaestros.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Opens the windows through the main window and works them by keys and clicks. Customers and
// suppliers get automatic codes, so the tests type none.
class TextoCopiado : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        auto &s = tdm.Sesion;
        s.IdRol = 1;
        s.IdClienteSecuenciaAutomatica = s.IdSuplidorSecuenciaAutomatica = true;
        s.ClientePrefijo = QStringLiteral("C");
        s.SuplidorPrefijo = QStringLiteral("S");
        registrarVentanasMaestros(registro);
        principal = std::make_unique<TfmMain>(registro);
        principal->show();
        ASSERT_TRUE(activar(*principal));
    }
    void TearDown() override {
        // Takes the open windows with it before the base removes the data they use.
        principal.reset();
        ConDataModule::TearDown();
    }
    // The window of that id as the main window opens it, its opening search applied.
    template <class Ventana> Ventana *abrir(int id) {
        principal->AbrirVentana(id);
        // The window just opened is the active one. One of another class gives null, which the
        // callers assert against.
        auto *v = qobject_cast<Ventana *>(principal->Area()->activeSubWindow()->widget());
        if (v) QTest::keyClick(v, Qt::Key_F9);
        return v;
    }

    RegistroVentanas registro;
    std::unique_ptr<TfmMain> principal;
    MensajesDePrueba mensajes;
};

// QString(n, c) repeats a single UTF-16 unit and cannot hold a letter beyond U+FFFF, which takes
// two, so longer pieces are repeated here.
QString veces(const QString &texto, int n) { return texto.repeated(n); }

} // namespace

// Each registry text is longer than its column. The cut text has to be the same in the question,
// in the name box and in the stored row, for both windows.
TEST_P(TextoCopiado, ElRegistroLlenaClienteYSuplidorConLoQueCabeEnSusColumnas) {
    // Tells letters from UTF-16 units: 48 plain letters and these two make 50 letters but 52
    // units, so a cut at 50 units would lose the last one.
    const QString A = QString(48, u'N'), astral = QStringLiteral("𝔸𝔹");
    // In the first case the address is joined before it is cut: 80 letters, a comma and blank, 10
    // digits, a comma and blank, and 6 of the 26 letters of URBANIZACION make 100. In the second
    // the 60 letters of the name become 50, the 120 of the address 100 and the 30 of the phone 25.
    const struct {
        const char *caso;
        QString rnc, nombre, direccion, numero, urbanizacion, telefono;
        // What fits: 50 letters of name, 100 of address, 25 of phone.
        QString nombreCabe, direccionCabe, telefonoCabe;
    } casos[] = {
        {"letras latinas", QStringLiteral("131-00001-3"), QString(60, u'N'), QString(80, u'D'), QString(10, u'9'),
         QString(26, u'U'), QString(30, u'7'), QString(50, u'N'),
         QString(80, u'D') + QStringLiteral(", ") + QString(10, u'9') + QStringLiteral(", ") + QString(6, u'U'),
         QString(25, u'7')},
        {"letras más allá de U+FFFF",
         QStringLiteral("131-00002-1"),
         A + veces(astral, 6),
         veces(QStringLiteral("𝔻"), 120),
         {},
         {},
         veces(QStringLiteral("𝟘"), 30),
         A + astral,
         veces(QStringLiteral("𝔻"), 100),
         veces(QStringLiteral("𝟘"), 25)},
    };
    // The windows word the question with different spacing and line ends, so each has its own
    // pattern; %1 to %3 take the cut name, address and phone.
    const struct {
        int id;
        const char *tabla, *nombre;
        QString pregunta;
    } ventanas[] = {
        {200, "Clientes", "ClienteNombre",
         QStringLiteral(
             "RNC VALIDO!\n\nNEGOCIO          :  %1\nDIRECCION       :  %2\nTELEFONO         :  %3\n\nAPLICAR "
             "DATOS?")},
        {100, "Suplidores", "SuplidorNombre",
         QStringLiteral("RNC VALIDO!\r\n\r\nNEGOCIO           :  %1\r\nDIRECCION       :  %2\r\nTELEFONO         :  "
                        "%3\r\n\r\nAPLICAR DATOS?")},
    };
    for (const auto &c : casos) {
        // A copy, because remove changes the text in place. The registry keeps the number without
        // dashes, while the window gets it with them.
        QString numero = c.rnc;
        vm().ejecutar(QStringLiteral("INSERT INTO DGII_RNC (RNC_CEDULA, NOMBRE_RAZON_SOCIAL, DIRECCION, NUMERO, "
                                     "URBANIZACION, TELEFONO, ESTATUS) VALUES (:r, :n, :d, :nu, :u, :t, 'ACTIVO')"),
                      {{"r", numero.remove(u'-')},
                       {"n", c.nombre},
                       {"d", c.direccion},
                       {"nu", c.numero},
                       {"u", c.urbanizacion},
                       {"t", c.telefono}});
    }
    for (const auto &v : ventanas) {
        QLineEdit *rnc = nullptr, *nombre = nullptr;
        TfmDatos *ventana = nullptr;
        if (v.id == 200) {
            auto *w = abrir<TfmCliente>(200);
            ASSERT_TRUE(w);
            rnc = w->texto(QStringLiteral("RNC"));
            nombre = w->dxNombre();
            ventana = w;
        } else {
            auto *w = abrir<TfmSuplidor>(100);
            ASSERT_TRUE(w);
            rnc = w->txtRNC;
            nombre = w->txtNombre;
            ventana = w;
        }
        // Each window numbers its own records from 1, so the expected number starts again: C000001
        // and C000002, then S000001 and S000002.
        int codigo = 0;
        for (const auto &c : casos) {
            SCOPED_TRACE(std::string(v.tabla) + ": " + c.caso);
            mensajes.mostrados.clear();
            QTest::keyClick(ventana, Qt::Key_Insert);
            ASSERT_TRUE(rnc && nombre);
            clic(rnc);
            teclear(c.rnc);
            // Queued before Tab, because leaving the number box asks the question at once.
            mensajes.respuestas.push_back(QMessageBox::Yes);
            pulsar(Qt::Key_Tab);
            ASSERT_EQ(mensajes.textos().size(), 1);
            EXPECT_EQ(mensajes.textos()[0], v.pregunta.arg(c.nombreCabe, c.direccionCabe, c.telefonoCabe));
            EXPECT_EQ(nombre->text(), c.nombreCabe);
            QTest::keyClick(ventana, Qt::Key_F9);
            ++codigo;
            // After the question only the announcement may follow. The number is padded to six
            // digits, 1 as 000001.
            EXPECT_EQ(mensajes.textos().mid(1),
                      QStringList{QStringLiteral("Código Asignado :%1%2")
                                      .arg(v.id == 200 ? QStringLiteral("C") : QStringLiteral("S"))
                                      .arg(codigo, 6, 10, QLatin1Char('0'))});
            // The record keeps the number as typed, dashes included, and is found by it.
            const auto fila = vm().primeraFila(
                QStringLiteral("SELECT %1, Direccion, Telefono1 FROM %2 WHERE IdCompania = 1 AND RNC = :r")
                    .arg(QLatin1String(v.nombre), QLatin1String(v.tabla)),
                {{"r", c.rnc}});
            ASSERT_TRUE(fila);
            EXPECT_EQ(fila->value(0).toString(), c.nombreCabe);
            EXPECT_EQ(fila->value(1).toString(), c.direccionCabe);
            EXPECT_EQ(fila->value(2).toString(), c.telefonoCabe);
        }
    }
}

// A customer's phone may be longer than the ticket's: "809-555-0001 ext 123" has 20 characters and
// its first 15 are "809-555-0001 ex". Both ways of choosing the customer must cut it.
TEST_P(TextoCopiado, UnTicketGuardaLosPrimerosQuinceCaracteresDeLosTelefonosDelCliente) {
    // The rows a ticket needs. Document 100 is replaced by one whose Numero is 0, so the tickets
    // saved below are 1 and 2.
    for (const char *sql :
         {"INSERT INTO taStatus (IdCompania, IdStatus, Descripcion) VALUES (1, 'ABI', 'Abierto')",
          "INSERT INTO taTipoArticulo (IdCompania, IdTipoArticulo, Descripcion) VALUES (1, 'TV', 'Televisor')",
          "INSERT INTO ProductosMarcas (IdCompania, IdProductoMarca, ProductoMarcaNombre) VALUES (1, 7, 'Sony')",
          "INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Telefono1, Telefono2, Activo) VALUES (1, 'C9', "
          "'Cliente Largo', '809-555-0001 ext 123', '829-555-0002 ext 456', 1)",
          "DELETE FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 100",
          "INSERT INTO Documentos (IdCompania, IdSucursal, IdDocumento, DocumentoNombre, Numero) VALUES (1, 1, 100, "
          "'Tickets', 0)"})
        vm().ejecutar(QString::fromUtf8(sql));
    tdm.Sesion.EstatusApe = QStringLiteral("ABI");
    // The customer by its code, and by the name search.
    const char *formas[] = {"por código", "por nombre"};
    auto *w = abrir<TfmTicket>(800);
    ASSERT_TRUE(w);
    int numero = 0;
    for (const char *forma : formas) {
        SCOPED_TRACE(forma);
        QTest::keyClick(w, Qt::Key_Insert);
        // Compares addresses and not texts, which works because forma is a copy of an element of
        // this same array.
        if (forma == formas[0]) {
            clic(w->txtCliente);
            teclear(QStringLiteral("C9"));
            pulsar(Qt::Key_Tab);
        } else {
            // Set before the search button is clicked, as the dialog opens inside that click. It
            // accepts the customer found and returns the dialog's own result.
            mensajes.alEjecutar = [](QDialog &d) {
                clic(qobject_cast<TfmDlgBusquedaCli *>(&d)->bAceptar);
                return d.result();
            };
            clic(w->txtNombre);
            teclear(QStringLiteral("Cliente Largo"));
            clic(w->btBuscarNombre);
        }
        EXPECT_EQ(w->txtCliente->text(), QStringLiteral("C9"));
        // The phone is already cut on screen, before the save.
        EXPECT_EQ(w->txtTelefono1->text(), QStringLiteral("809-555-0001 ex"));
        elegirEnLista(*w, w->cbTipo, QStringLiteral("Televisor"));
        elegirEnLista(*w, w->cbMarca, QStringLiteral("Sony"));
        // The closed list gives the keys back to the main window.
        ASSERT_TRUE(activar(*principal));
        clic(w->txtModelo);
        teclear(QStringLiteral("KDL-40"));
        clic(w->txtSerie);
        teclear(QStringLiteral("S-1"));
        clic(w->mmSintomas);
        teclear(QStringLiteral("No enciende"));
        QTest::keyClick(w, Qt::Key_F9);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        ++numero;
        const auto fila = vm().primeraFila(
            QStringLiteral("SELECT IdCliente, Nombre, Telefono1, Telefono2 FROM taTickets WHERE Numero = :n"),
            {{"n", numero}});
        ASSERT_TRUE(fila);
        EXPECT_EQ(fila->value(0).toString(), QStringLiteral("C9"));
        EXPECT_EQ(fila->value(1).toString(), QStringLiteral("Cliente Largo"));
        EXPECT_EQ(fila->value(2).toString(), QStringLiteral("809-555-0001 ex"));
        // The second phone is checked only here, in the stored row, and is cut in the same way.
        EXPECT_EQ(fila->value(3).toString(), QStringLiteral("829-555-0002 ex"));
    }
}

VELMAR_EN_AMBOS_MOTORES(TextoCopiado);
