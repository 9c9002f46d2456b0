// The collection route inside the main window, used with keys and clicks on both backends: its two
// refusals, a customer's invoices picked and saved, loaded again to receive a dollar payment as a
// receipt, modified, printed and voided.
#include "TfmRutaDeCobro.h"
#include "../core/BuscarPorNumero.h"
#include "../core/ConVentanaPrincipal.h"
#include "CajaCodigo.h"
#include "CajaNumero.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "ComprobarInvariantes.h"
#include "ConjuntoDatos.h"
#include "DocumentoPaginado.h"
#include "GrillaLineas.h"
#include "LibroCuentas.h"
#include "TfmDlgBuscarCliente.h"
#include "TfmDlgPagoDinamico.h"
#include "TfmDlgPendientePorContacto.h"
#include "TfmNotasDeCliente.h"
#include "TfmVistaPreliminar.h"
#include "VentanasCuentas.h"
#include "VentanasMaestros.h"
#include "VisorDocumento.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class RutaEnVentana : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasCuentas(registro);
        for (const char *sql :
             {"INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, 'US', 'Dólar', 0.02)",
              "INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C1', 'Colmado Ñandú')",
              "INSERT INTO Cobradores (IdCompania, IdCobrador, CobradorNombre) VALUES (1, 'K1', 'Cobrador Uno')",
              "INSERT INTO FormasDePago (FormaDePago, EsEfectivo, Orden) VALUES ('Efectivo', 1, 1)",
              "UPDATE Documentos SET Numero = 7, Inc = 5, Mascarilla = NULL WHERE IdDocumento IN (6, 25)"})
            vm().ejecutar(QString::fromUtf8(sql));
        Sesion s;
        s.IdCompania = 1;
        s.IdSucursal = 1;
        s.Usuario = QStringLiteral("Admin");
        LibroCuentas libro(vm(), s, libroCxc());
        // Two invoices of C1: one in pesos, the older one in dollars.
        const struct {
            int numero;
            const char *moneda;
            int monto, dias;
        } facturas[] = {{101, "RD", 400, 5}, {102, "US", 1000, 10}};
        for (const auto &f : facturas) {
            DocumentoLibro d;
            d.IdDocumento = 4;
            d.Numero = f.numero;
            d.strNumero = QStringLiteral("F-%1").arg(f.numero);
            d.Fecha = QDateTime(QDate(2026, 3, 1).addDays(-f.dias), QTime(0, 0));
            d.FechaVencimiento = d.Fecha.addDays(30);
            d.IdContacto = QStringLiteral("C1");
            d.IdMoneda = QString::fromLatin1(f.moneda);
            d.Tasa = d.IdMoneda == u"US" ? 0.02 : 1;
            d.Monto = Dinero(f.monto);
            facturas_.push_back(libro.insertarDocumento(d));
        }
        inicial_ = std::make_unique<ComprobarInvariantes>(vm());
    }
    void TearDown() override {
        // Every receipt leaves the ledger whole.
        if (inicial_ && principal) { EXPECT_EQ(inicial_->diferencias(vm()), std::vector<std::string>{}); }
        ConVentanaPrincipal::TearDown();
    }
    TfmRutaDeCobro *abrir() {
        principal->AbrirVentana(TfmRutaDeCobro::IdVentana);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? qobject_cast<TfmRutaDeCobro *>(marco->widget()) : nullptr;
    }
    void tecla(Qt::Key t) {
        ASSERT_TRUE(activar(*principal));
        pulsar(t);
        QCoreApplication::processEvents();
    }
    void cobrador(TfmRutaDeCobro *w) { elegirEnLista(*principal, w->cmbCobrador, QStringLiteral("Cobrador Uno")); }
    // The route opened for the collector, with a new line started in its grid by Insert; null when
    // it did not open or cannot be reached.
    TfmRutaDeCobro *conLineaNueva() {
        auto *w = abrir();
        if (!w) return nullptr;
        cobrador(w);
        if (!activar(*principal)) return nullptr;
        clic(w->gridDetalle->viewport());
        pulsar(Qt::Key_Insert);
        QCoreApplication::processEvents();
        return w;
    }
    // C1's invoices picked in the dialog, the dollar one first.
    void agregarFacturas(TfmRutaDeCobro *w) {
        ASSERT_TRUE(activar(*principal));
        reescribir(w->cmbClienteCodigo->editor(), QStringLiteral("C1"));
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->txtClienteNombre->texto(), QStringLiteral("Colmado Ñandú"));
        alDialogo = [](QDialog &d) {
            return dirigirDialogo(d, [](QDialog &d) {
                auto &p = dynamic_cast<TfmDlgPendientePorContacto &>(d);
                // Oldest first: the dollar invoice is the first row.
                clicEnCelda(*p.gridPendientes, 0, 0);
                clicEnCelda(*p.gridPendientes, 1, 0);
                clic(p.botones->button(QDialogButtonBox::Ok));
            });
        };
        clic(w->sbInsertaFactura);
        alDialogo = nullptr;
    }
    void clicEnBarra(TfmRutaDeCobro *w, QAction *a) {
        ASSERT_TRUE(activar(*principal));
        clic(w->dxBarMenu->widgetForAction(a));
        QCoreApplication::processEvents();
    }
    // The payment dialog: the amount it proposes noted, then `monto` in cash and OK, or with none
    // Cancel.
    std::function<int(QDialog &)> pagar(QString &propuesto, const char *monto) {
        return [&propuesto, monto](QDialog &d) {
            return dirigirDialogo(d, [&propuesto, monto](QDialog &d) {
                auto &p = dynamic_cast<TfmDlgPagoDinamico &>(d);
                propuesto = p.txtMontoAPagar->text();
                if (!monto) return clic(p.bbCancel);
                reescribir(p.txtMontoAPagar, QString::fromLatin1(monto));
                elegirEnLista(d, p.cmbFormaDePago, QStringLiteral("Efectivo"));
                clic(p.bbOK);
            });
        };
    }
    QSqlRecord fila(const QString &sql, const db::Parametros &p = {}) {
        const auto r = vm().primeraFila(sql, p);
        return r ? *r : QSqlRecord();
    }
    int contar(const char *sql) { return vm().valor(QString::fromLatin1(sql)).toInt(); }
    static Dinero monto(const QSqlRecord &r, const char *campo) { return Dinero::desdeVariant(r.value(campo)); }
    // The text of the preview the print opens.
    std::function<int(QDialog &)> verVista(QString &texto) {
        return [&texto](QDialog &d) {
            if (auto *p = qobject_cast<TfmVistaPreliminar *>(&d))
                if (const auto *doc = dynamic_cast<const DocumentoPaginado *>(p->ppViewer->documento()))
                    for (int i = 0; i < doc->cantidadPaginas(); ++i)
                        texto += doc->textoPagina(i);
            return int(QDialog::Rejected);
        };
    }

    // The window closed, a question on lines in it answered yes and forgotten.
    void cerrar(TfmRutaDeCobro *w) {
        mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes};
        w->parentWidget()->close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mensajes.respuestas.clear();
        mensajes.mostrados.clear();
    }
    // A credit note typed in its window on the customer's one open invoice, for `monto`, and saved.
    void notaDeCredito(const QString &cliente, const char *monto) {
        principal->AbrirVentana(TfmNotaDeCredito::IdVentana);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        auto *n = marco ? qobject_cast<TfmNotaDeCredito *>(marco->widget()) : nullptr;
        ASSERT_TRUE(n);
        ASSERT_TRUE(activar(*principal));
        clic(n->cmbClienteCodigo->editor());
        teclear(cliente);
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
        ASSERT_EQ(n->dxDetalle->filasLeidas(), 1);
        reescribir(n->txtMontoAPagar, QString::fromLatin1(monto));
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
        escribirEnCelda(*n->gridDetalle, 0, n->dxDetalle->indiceCampo(QStringLiteral("Aplicado")),
                        QString::fromLatin1(monto));
        pulsar(Qt::Key_Return);
        QCoreApplication::processEvents();
        clic(n->dxReferencia);
        pulsar(Qt::Key_F12);
        QCoreApplication::processEvents();
        ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        n->parentWidget()->close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A route of the customer's one open invoice saved as number `numero` and loaded by "Recibir
    // Ingresos"; null when it could not be.
    TfmRutaDeCobro *rutaParaRecibir(const QString &cliente, int numero) {
        auto *w = abrir();
        if (!w) return nullptr;
        cobrador(w);
        if (!activar(*principal)) return nullptr;
        reescribir(w->cmbClienteCodigo->editor(), cliente);
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
        alDialogo = [](QDialog &d) {
            return dirigirDialogo(d, [](QDialog &d) {
                auto &p = dynamic_cast<TfmDlgPendientePorContacto &>(d);
                clicEnCelda(*p.gridPendientes, 0, 0);
                clic(p.botones->button(QDialogButtonBox::Ok));
            });
        };
        clic(w->sbInsertaFactura);
        tecla(Qt::Key_F12);
        alDialogo = buscarPorNumero(QString::number(numero));
        clicEnBarra(w, w->dxRecibirIngresos);
        alDialogo = nullptr;
        if (!w->ParaRecibos() || w->dxDetalle->filasLeidas() != 1 || !mensajes.textos().isEmpty()) return nullptr;
        return w;
    }
    // "Recibo de &Ingreso" on the current line with `tecleado` in cash (null: the amount proposed as
    // it stands) and OK; the amount the dialog proposed.
    QString recibir(TfmRutaDeCobro *w, const char *tecleado) {
        QString propuesto;
        alDialogo = [&](QDialog &d) {
            return dirigirDialogo(d, [&](QDialog &d) {
                auto &p = dynamic_cast<TfmDlgPagoDinamico &>(d);
                propuesto = p.txtMontoAPagar->text();
                if (tecleado) reescribir(p.txtMontoAPagar, QString::fromLatin1(tecleado));
                elegirEnLista(d, p.cmbFormaDePago, QStringLiteral("Efectivo"));
                clic(p.bbOK);
            });
        };
        clic(w->sbIngreso);
        alDialogo = nullptr;
        return propuesto;
    }
    // The receipts written on invoice `factura`, and the last of them with its one application.
    static QString recibosDeLaFactura(const char *columnas) {
        return QStringLiteral("SELECT %1 FROM CxcTransacciones R JOIN CxcTransaccionesDetalle A ON A.IdCompania = "
                              "R.IdCompania AND A.IdSucursal = R.IdSucursal AND A.IdCxcTransaccion = "
                              "R.IdCxcTransaccion WHERE R.IdDocumento = 6 AND A.IdCxcTransaccionLink = :f")
            .arg(QLatin1String(columnas));
    }
    int recibosDe(int factura) { return vm().valor(recibosDeLaFactura("COUNT(*)"), {{"f", factura}}).toInt(); }
    QSqlRecord ultimoRecibo(int factura) {
        return fila(recibosDeLaFactura("R.Monto, R.TotalPagado, A.Aplicado, A.Saldo") +
                        QStringLiteral(" ORDER BY R.IdCxcTransaccion DESC"),
                    {{"f", factura}});
    }

    std::vector<int> facturas_;
    std::unique_ptr<ComprobarInvariantes> inicial_;
};
VELMAR_EN_AMBOS_MOTORES(RutaEnVentana);

} // namespace

// No collector, then no invoice: each refusal stops the save and writes nothing.
TEST_P(RutaEnVentana, SinCobradorOSinFacturasNoSeGraba) {
    struct Caso {
        bool conCobrador;
        const char *mensaje;
    } casos[] = {{false, "Debe especificar el Cobrador."}, {true, "Debe agregar la(s) factura."}};
    auto *w = abrir();
    ASSERT_TRUE(w);
    for (const Caso &c : casos) {
        mensajes.mostrados.clear();
        if (c.conCobrador) cobrador(w);
        tecla(Qt::Key_F12);
        EXPECT_EQ(mensajes.textos(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(contar("SELECT COUNT(*) FROM RutasDeCobro"), 0);
    }
}

// The route numbered by one past the last though the step is 5; received later: 250.00 on the
// dollar line is a dollar receipt linked to the route, the invoice paid 250.00 and the line as it
// was; a cancelled payment writes nothing; modified, its lines are keyed 1..n again.
TEST_P(RutaEnVentana, GrabarRecibirEnDolaresYModificar) {
    auto *w = abrir();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lblNumero"))->text(), QStringLiteral("8"));
    cobrador(w);
    agregarFacturas(w);
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    tecla(Qt::Key_F12);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    const QSqlRecord ruta = fila(QStringLiteral("SELECT * FROM RutasDeCobro"));
    EXPECT_EQ(ruta.value("Numero").toInt(), 8);
    EXPECT_EQ(ruta.value("IdCobrador").toString(), QStringLiteral("K1"));
    EXPECT_EQ(w->dxDetalle->filasLeidas(), 0);
    const int idRuta = ruta.value("IdRutaDeCobro").toInt();

    // "Recibir Ingresos": the receipt button instead of the line buttons.
    alDialogo = buscarPorNumero(QStringLiteral("8"));
    clicEnBarra(w, w->dxRecibirIngresos);
    ASSERT_TRUE(w->ParaRecibos());
    EXPECT_TRUE(w->sbIngreso->isVisible());
    EXPECT_FALSE(w->sbInsertaFactura->isVisible());
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);

    // Cancelled: nothing written.
    QString propuesto;
    alDialogo = pagar(propuesto, nullptr);
    clic(w->sbIngreso);
    EXPECT_EQ(propuesto, QStringLiteral("1000.00"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 6"), 0);

    alDialogo = pagar(propuesto, "250");
    clic(w->sbIngreso);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    const QSqlRecord rec = fila(QStringLiteral("SELECT * FROM CxcTransacciones WHERE IdDocumento = 6"));
    EXPECT_EQ(rec.value("IdMoneda").toString(), QStringLiteral("US"));
    EXPECT_DOUBLE_EQ(rec.value("Tasa").toDouble(), 0.02);
    EXPECT_EQ(rec.value("Numero").toInt(), 8);
    EXPECT_EQ(rec.value("PagoDinamico").toInt(), 1);
    EXPECT_EQ(rec.value("RefDeCaja").toString(), QStringLiteral("Factura no.102"));
    EXPECT_EQ(rec.value("IdDocumentoLink").toInt(), 25);
    EXPECT_EQ(rec.value("IdTransaccionLink").toInt(), idRuta);
    EXPECT_EQ(monto(rec, "Monto"), Dinero(250));
    EXPECT_EQ(monto(fila(QStringLiteral("SELECT TotalPagado FROM CxcTransacciones WHERE IdCxcTransaccion = :i"),
                         {{"i", facturas_[1]}}),
                    "TotalPagado"),
              Dinero(250));
    EXPECT_EQ(monto(fila(QStringLiteral("SELECT Pendiente FROM RutasDeCobroDetalle WHERE Numero = 102")), "Pendiente"),
              Dinero(1000));

    // "Editar": the window's lines are given up, the first line removed, the rest saved as 1..n.
    mensajes.respuestas.push_back(QMessageBox::Yes);
    alDialogo = buscarPorNumero(QStringLiteral("8"));
    tecla(Qt::Key_F2);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Cancelar cambios?")});
    ASSERT_FALSE(w->ParaRecibos());
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    clic(w->sbBorraFactura);
    tecla(Qt::Key_F12);
    std::vector<std::pair<int, int>> claves;
    for (QSqlQuery q = vm().ejecutar(QStringLiteral(
             "SELECT IdRutaDeCobroDetalle, Numero FROM RutasDeCobroDetalle ORDER BY IdRutaDeCobroDetalle"));
         q.next();)
        claves.emplace_back(q.value(0).toInt(), q.value(1).toInt());
    EXPECT_EQ(claves, (std::vector<std::pair<int, int>>{{1, 101}}));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RutasDeCobro"), 1);
}

// F9 with lines saves the route and previews it; after the void, the route found by its number
// prints with its "NULO" mark, and "Editar" refuses it.
TEST_P(RutaEnVentana, ImprimirGrabaYLaRutaAnuladaSeImprimeNula) {
    auto *w = abrir();
    ASSERT_TRUE(w);
    cobrador(w);
    agregarFacturas(w);
    QString texto;
    alDialogo = verVista(texto);
    tecla(Qt::Key_F9);
    ASSERT_EQ(contar("SELECT COUNT(*) FROM RutasDeCobro"), 1);
    EXPECT_TRUE(texto.contains(QStringLiteral("RUTA DE COBRO NO.:"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Colmado Ñandú"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("1,000.00"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("NULO")));

    mensajes.respuestas.push_back(QMessageBox::Yes);
    alDialogo = buscarPorNumero(QStringLiteral("8"));
    tecla(Qt::Key_F6);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Seguro desea anular este documento?")});
    EXPECT_EQ(fila(QStringLiteral("SELECT Status FROM RutasDeCobro")).value(0).toString(), QStringLiteral("N"));

    texto.clear();
    const auto buscar = buscarPorNumero(QStringLiteral("8"));
    alDialogo = [&](QDialog &d) { return qobject_cast<TfmVistaPreliminar *>(&d) ? verVista(texto)(d) : buscar(d); };
    tecla(Qt::Key_F9);
    EXPECT_TRUE(texto.contains(QStringLiteral("NULO"))) << texto.toStdString();

    mensajes.mostrados.clear();
    alDialogo = buscarPorNumero(QStringLiteral("8"));
    tecla(Qt::Key_F2);
    EXPECT_EQ(mensajes.textos(),
              QStringList{
                  QStringLiteral("No es posible editar este documento, debido que el estado del mismo \r\nes nulo!.")});
    EXPECT_EQ(w->dxDetalle->filasLeidas(), 0);
}

// Lines typed into the grid carry only what is typed: saved without a receivable, a line without
// a number dropped; received later, such a line is refused and no receipt is written.
TEST_P(RutaEnVentana, LasLineasTecleadasSeGrabanSinEnlaceYNoDanRecibo) {
    auto *w = conLineaNueva();
    ASSERT_TRUE(w);
    const auto columna = [w](const char *campo) { return w->dxDetalle->indiceCampo(QLatin1String(campo)); };
    const std::pair<const char *, const char *> tecleadas[] = {
        {"Numero", "555"}, {"IdCliente", "C1"}, {"ClienteNombre", "A mano"}, {"IdMoneda", "RD"}, {"Pendiente", "75"}};
    for (const auto &[campo, texto] : tecleadas) {
        escribirEnCelda(*w->gridDetalle, 0, columna(campo), QString::fromLatin1(texto));
        pulsar(Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
    // A second line with a customer and no number.
    clicEnCelda(*w->gridDetalle, 0, columna("IdCliente"));
    pulsar(Qt::Key_Down);
    QCoreApplication::processEvents();
    escribirEnCelda(*w->gridDetalle, 1, columna("IdCliente"), QStringLiteral("C1"));
    pulsar(Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    tecla(Qt::Key_F12);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RutasDeCobroDetalle"), 1);
    const QSqlRecord l = fila(QStringLiteral("SELECT Numero, IdCliente, ClienteNombre, IdMoneda, Pendiente, "
                                             "COALESCE(IdCxcTransaccionLink, 0) AS Enlace FROM RutasDeCobroDetalle"));
    EXPECT_EQ(l.value("Numero").toInt(), 555);
    EXPECT_EQ(l.value("IdCliente").toString(), QStringLiteral("C1"));
    EXPECT_EQ(l.value("ClienteNombre").toString(), QStringLiteral("A mano"));
    EXPECT_EQ(l.value("IdMoneda").toString(), QStringLiteral("RD"));
    EXPECT_EQ(monto(l, "Pendiente"), Dinero(75));
    EXPECT_EQ(l.value("Enlace").toInt(), 0);

    alDialogo = buscarPorNumero(QStringLiteral("8"));
    clicEnBarra(w, w->dxRecibirIngresos);
    ASSERT_TRUE(w->ParaRecibos());
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
    QString propuesto;
    alDialogo = pagar(propuesto, "50");
    clic(w->sbIngreso);
    alDialogo = nullptr;
    EXPECT_EQ(propuesto, QStringLiteral("0.00"));
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Esta línea no tiene una factura de la cual cobrar.")});
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 6"), 0);
}

// A line typed below another stays the one typed into: Tab out of its number posts it and the next
// cell taken is its customer, not the first line's.
TEST_P(RutaEnVentana, LaSegundaLineaTecleadaSigueSiendoLaDelCursor) {
    auto *w = conLineaNueva();
    ASSERT_TRUE(w);
    const auto columna = [w](const char *campo) { return w->dxDetalle->indiceCampo(QLatin1String(campo)); };
    escribirEnCelda(*w->gridDetalle, 0, columna("Numero"), QStringLiteral("555"));
    pulsar(Qt::Key_Return);
    QCoreApplication::processEvents();
    clicEnCelda(*w->gridDetalle, 0, columna("Numero"));
    pulsar(Qt::Key_Down);
    QCoreApplication::processEvents();
    escribirEnCelda(*w->gridDetalle, 1, columna("Numero"), QStringLiteral("556"));
    pulsar(Qt::Key_Tab);
    QCoreApplication::processEvents();
    teclear(QStringLiteral("C9"));
    pulsar(Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    QStringList lineas;
    for (int i = 0; i < 2; ++i)
        lineas << w->dxDetalle->valorFila(i, columna("Numero")).toString() + u'|' +
                      w->dxDetalle->valorFila(i, columna("IdCliente")).toString();
    EXPECT_EQ(lineas, (QStringList{"555|", "556|C9"}));
}

// The customer of the line picker: a code naming one customer fills the name at once; any other
// code, and each box's button, open the customer search with what the box holds; a search closed
// without a choice clears both boxes, a choice fills them.
TEST_P(RutaEnVentana, ElClienteSeEligePorSuCodigoOEnLaBusqueda) {
    struct Caso {
        bool enNombre; // typed in the name box, else in the code box
        const char *tecleado;
        bool boton;          // the box's button, else Tab out of the box
        bool acepta;         // the search, when it opens, is closed with OK
        const char *buscado; // what the search opened with; null: no search
        const char *codigo, *nombre;
    };
    const Caso casos[] = {
        {false, "C1", false, false, nullptr, "C1", "Colmado Ñandú"}, {false, "Z9", false, false, "Z9", "", ""},
        {true, "Colm", true, true, "Colm", "C1", "Colmado Ñandú"},   {false, "Z9", false, false, "Z9", "", ""},
        {false, "C", true, true, "C", "C1", "Colmado Ñandú"},
    };
    auto *w = abrir();
    ASSERT_TRUE(w);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tecleado);
        QString buscado;
        bool abierta = false;
        alDialogo = [&](QDialog &d) {
            return dirigirDialogo(d, [&](QDialog &d) {
                auto &b = dynamic_cast<TfmDlgBuscarCliente &>(d);
                abierta = true;
                buscado = b.txtBuscar->text();
                clic(c.acepta ? b.bbOK : b.bbCancel);
            });
        };
        ASSERT_TRUE(activar(*principal));
        CajaCodigo *caja = c.enNombre ? w->txtClienteNombre : w->cmbClienteCodigo;
        reescribir(caja->editor(), QString::fromUtf8(c.tecleado));
        if (c.boton)
            clic(caja->boton());
        else
            pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
        alDialogo = nullptr;
        EXPECT_EQ(abierta, c.buscado != nullptr);
        if (c.buscado) { EXPECT_EQ(buscado, QString::fromUtf8(c.buscado)); }
        EXPECT_EQ(w->cmbClienteCodigo->texto(), QString::fromUtf8(c.codigo));
        EXPECT_EQ(w->txtClienteNombre->texto(), QString::fromUtf8(c.nombre));
    }
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

// The receipt of a line is taken to the cent and compared with the invoice's balance taken to the
// cent, as the route shows and takes amounts whatever the branch's value decimals. Per row (value
// decimals, invoice, a credit note typed on it with three decimals): the amount proposed plus a cent
// is refused naming the proposal and writes nothing; the proposal is taken as the exact balance, so
// the invoice owes nothing to the fourth decimal and the receipt holds nothing unapplied. On the
// first invoice a receipt of 100.005 is first taken as 100.01, leaving 689.09.
TEST_P(RutaEnVentana, ElReciboTomaElMontoAlCentavoYLoPropuestoSaldaLaFactura) {
    struct Caso {
        int decimales;
        const char *factura, *nota; // nota: null, none
        const char *antes;          // typed first; null: nothing
        const char *propuesto;
    };
    const Caso casos[] = {
        {2, "789.10", nullptr, "100.005", "689.09"}, {0, "789.10", nullptr, nullptr, "789.10"},
        {0, "789.60", nullptr, nullptr, "789.60"},   {1, "789.14", nullptr, nullptr, "789.14"},
        {2, "789.10", "0.015", nullptr, "789.09"},   {2, "789.10", "0.016", nullptr, "789.08"},
        {3, "100.14", "0.015", nullptr, "100.13"},
    };
    const auto dinero = [](const char *t) { return *Dinero::desdeTexto(QLatin1String(t)); };
    const auto debe = [this](int factura) {
        return monto(fila(QStringLiteral("SELECT Monto + COALESCE(TotalDebito, 0) - COALESCE(TotalCredito, 0) - "
                                         "COALESCE(TotalPagado, 0) AS Queda FROM CxcTransacciones WHERE "
                                         "IdCxcTransaccion = :i"),
                          {{"i", factura}}),
                     "Queda");
    };
    for (size_t i = 0; i < std::size(casos); ++i) {
        const Caso &c = casos[i];
        SCOPED_TRACE(QStringLiteral("%1 decimales, %2 - %3")
                         .arg(c.decimales)
                         .arg(QLatin1String(c.factura), QLatin1String(c.nota ? c.nota : "0"))
                         .toStdString());
        tdm.Sesion.DecimalesEnValores = c.decimales;
        const QString cliente = QStringLiteral("C%1").arg(i + 2);
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, :k, :n)"),
                      {{"k", cliente}, {"n", QStringLiteral("Bodega %1").arg(i + 2)}});
        DocumentoLibro d;
        d.IdDocumento = 4;
        d.Numero = 202 + int(i);
        d.strNumero = QStringLiteral("F-%1").arg(d.Numero);
        d.Fecha = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
        d.IdContacto = cliente;
        d.IdMoneda = QStringLiteral("RD");
        d.Monto = dinero(c.factura);
        const int factura = LibroCuentas(vm(), tdm.Sesion, libroCxc()).insertarDocumento(d);
        if (c.nota) ASSERT_NO_FATAL_FAILURE(notaDeCredito(cliente, c.nota));
        auto *w = rutaParaRecibir(cliente, 8 + int(i));
        ASSERT_TRUE(w);

        if (c.antes) {
            const Dinero debia = debe(factura);
            EXPECT_EQ(recibir(w, c.antes), c.factura);
            EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
            EXPECT_EQ(recibosDe(factura), 1);
            const Dinero alCentavo = dinero(c.antes).redondear(2);
            for (const char *campo : {"Monto", "TotalPagado", "Aplicado", "Saldo"})
                EXPECT_EQ(monto(ultimoRecibo(factura), campo).aTexto(4), alCentavo.aTexto(4)) << campo;
            EXPECT_EQ(debe(factura).aTexto(4), (debia - alCentavo).aTexto(4));
        }
        const Dinero debia = debe(factura);
        const int recibos = recibosDe(factura);
        const QString encima = (dinero(c.propuesto) + dinero("0.01")).aTexto(2);
        mensajes.mostrados.clear();
        EXPECT_EQ(recibir(w, encima.toLatin1().constData()), c.propuesto);
        EXPECT_EQ(
            mensajes.textos(),
            QStringList{
                QStringLiteral("El monto excede el balance de la factura (%1).").arg(QLatin1String(c.propuesto))});
        EXPECT_EQ(recibosDe(factura), recibos);
        EXPECT_EQ(debe(factura).aTexto(4), debia.aTexto(4));

        mensajes.mostrados.clear();
        EXPECT_EQ(recibir(w, nullptr), c.propuesto);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        EXPECT_EQ(recibosDe(factura), recibos + 1);
        for (const char *campo : {"Monto", "TotalPagado", "Aplicado", "Saldo"})
            EXPECT_EQ(monto(ultimoRecibo(factura), campo).aTexto(4), debia.aTexto(4)) << campo;
        EXPECT_EQ(debe(factura).aTexto(4), QStringLiteral("0.0000"));
        cerrar(w);
    }
}

// F12 and F9 with the pending amount of a typed line still in its open cell: the amount the cell
// shows is the line's; "58,50" is refused once and no route is written.
TEST_P(RutaEnVentana, LaTeclaTomaElPendienteQueMuestraLaCelda) {
    for (const Qt::Key k : {Qt::Key_F12, Qt::Key_F9})
        for (const char *tecleado : {"75", "58,50"}) {
            SCOPED_TRACE(
                QStringLiteral("%1 %2").arg(QKeySequence(k).toString(), QLatin1String(tecleado)).toStdString());
            vm().ejecutar(QStringLiteral("DELETE FROM RutasDeCobroDetalle"));
            vm().ejecutar(QStringLiteral("DELETE FROM RutasDeCobro"));
            mensajes.mostrados.clear();
            auto *w = conLineaNueva();
            ASSERT_TRUE(w);
            const auto columna = [w](const char *campo) { return w->dxDetalle->indiceCampo(QLatin1String(campo)); };
            for (const auto &[campo, texto] : {std::pair{"Numero", "555"}, std::pair{"IdCliente", "C1"},
                                               std::pair{"IdMoneda", "RD"}, std::pair{"Pendiente", "10"}}) {
                escribirEnCelda(*w->gridDetalle, 0, columna(campo), QString::fromLatin1(texto));
                pulsar(Qt::Key_Return);
                QCoreApplication::processEvents();
            }
            ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
            escribirEnCelda(*w->gridDetalle, 0, columna("Pendiente"), QString::fromLatin1(tecleado));
            QString texto;
            alDialogo = verVista(texto);
            tecla(k);
            alDialogo = nullptr;
            if (QLatin1String(tecleado) == u"75") {
                EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
                EXPECT_EQ(monto(fila(QStringLiteral("SELECT Pendiente FROM RutasDeCobroDetalle")), "Pendiente"),
                          Dinero(75));
            } else {
                EXPECT_EQ(mensajes.textos(),
                          QStringList{QStringLiteral("El valor \"58,50\" no es válido para el campo Pendiente.")});
                EXPECT_EQ(contar("SELECT COUNT(*) FROM RutasDeCobro"), 0);
                EXPECT_TRUE(texto.isEmpty());
            }
            mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes};
            w->parentWidget()->close();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            mensajes.respuestas.clear();
        }
}
