// The returned cheque and the supplier credit note inside the main window, opened by the dispatcher
// and used with keys and clicks: the invoices a cheque names, the payables a note lists, their
// checks, and the ledgers after a save, a modify, a void and the purchase return's hand-over.
#include "TfmChequeDevuelto.h"
#include "../core/BuscarPorNumero.h"
#include "CajaCodigo.h"
#include "CajaNumero.h"
#include "ColaCups.h"
#include "ComoPersona.h"
#include "GrillaLineas.h"
#include "Herramientas.h"
#include "PieDeGrilla.h"
#include "TfmDlgFiltro.h"
#include "TfmMain.h"
#include "TfmNotaDeCreditoSuplidor.h"
#include "VentanaDeAplicacionDePrueba.h"
#include "VentanasCuentas.h"
#include "VentanasMaestros.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

template <class Ventana> class ConCuentas : public ConVentanaDeAplicacion<Ventana> {
protected:
    void registrar() {
        registrarVentanasNucleo(this->registro);
        registrarVentanasMaestros(this->registro);
        registrarVentanasCuentas(this->registro);
    }
    // One cell of a line typed and posted with Enter.
    void escribir(Ventana *w, int fila, const char *campo, const char *valor) {
        ASSERT_TRUE(activar(*this->principal));
        escribirEnCelda(*w->gridDetalle, fila, this->columna(w, campo), QString::fromLatin1(valor));
        pulsar(Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void escribirMonto(Ventana *w, const char *monto) {
        reescribir(w->txtMontoAPagar, QString::fromLatin1(monto));
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    void elegirContacto(Ventana *w, const char *codigo) {
        this->enfocar(w->cmbContactoCodigo->editor());
        teclear(QString::fromLatin1(codigo));
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    // The grid's caption of a line field.
    QString titulo(Ventana *w, const char *campo) {
        return w->gridDetalle->model()->headerData(this->columna(w, campo), Qt::Horizontal).toString();
    }
    // The captions of the grid's shown columns, left to right, and row `fila`'s cells under them.
    std::pair<QStringList, QStringList> columnasVisibles(Ventana *w, int fila = 0) {
        QStringList titulos, celdas;
        const QHeaderView &h = *w->gridDetalle->horizontalHeader();
        for (int v = 0; v < h.count(); ++v) {
            const int c = h.logicalIndex(v);
            if (h.isSectionHidden(c)) continue;
            titulos << w->gridDetalle->model()->headerData(c, Qt::Horizontal).toString();
            celdas << w->gridDetalle->model()->index(fila, c).data().toString();
        }
        return {titulos, celdas};
    }
    // The footer under the grid's "Documento" column, as it stands there; a note when it is not shown
    // under that column.
    QString pie(Ventana *w) {
        const int c = this->columna(w, "DocumentoNC");
        const auto *l = w->pieDetalle->template findChild<QLabel *>(QStringLiteral("lblPie%1").arg(c));
        if (!l || !l->isVisible()) return QStringLiteral("(sin pie)");
        const QHeaderView &h = *w->gridDetalle->horizontalHeader();
        const QPoint bajo = w->gridDetalle->viewport()->mapToGlobal(QPoint(h.sectionViewportPosition(c), 0));
        if (l->mapToGlobal(QPoint(0, 0)).x() != bajo.x()) return QStringLiteral("(fuera de su columna)");
        return l->text();
    }
    Dinero en(const char *tabla, const char *clave, int id, const char *columna) {
        return Dinero::desdeVariant(
            this->vm().valor(QStringLiteral("SELECT %1 FROM %2 WHERE IdCompania = 1 AND %3 = :i")
                                 .arg(QLatin1String(columna), QLatin1String(tabla), QLatin1String(clave)),
                             {{"i", id}}));
    }
};

class Cheque : public ConCuentas<TfmChequeDevuelto> {
protected:
    void antesDeEntrar() override {
        registrar();
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C1', "
                                     "'Cliente Uno'), (1, 'C2', 'Cliente Dos')"));
        vm().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 0, Inc = 1 WHERE IdDocumento = 21"));
        // 101 paid in full by receipt 11, 102 open, 103 void, 104 of another customer.
        factura(1, 101, 1000, "C1", "A");
        factura(2, 102, 800, "C1", "A");
        factura(3, 103, 500, "C1", "N");
        factura(4, 104, 700, "C2", "A");
        vm().ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, "
                                     "IdDocumento, IdCliente, Numero, Fecha, IdMoneda, Tasa, Monto, TotalDebito, "
                                     "TotalCredito, TotalPagado, Status) VALUES (1, 1, 11, 6, 'C1', 1, :f, 'RD', 1, "
                                     "1000, 0, 0, 1000, 'A')"),
                      {{"f", QDateTime(QDate(2026, 1, 20), QTime(0, 0))}});
        vm().ejecutar(QStringLiteral("INSERT INTO CxcTransaccionesDetalle (IdCompania, IdSucursal, IdCxcTransaccion, "
                                     "IdCxcTransaccionDetalle, IdCxcTransaccionLink, IdSucursalLink, IdMoneda, Tasa, "
                                     "Balance, BalanceConv, Aplicado, Descuento, Saldo) VALUES (1, 1, 11, 1, 1, 1, "
                                     "'RD', 1, 1000, 1000, 1000, 0, 1000)"));
        vm().ejecutar(QStringLiteral("UPDATE CxcTransacciones SET TotalPagado = 1000 WHERE IdCxcTransaccion = 1"));
        vm().ejecutar(QStringLiteral("UPDATE UltimosId SET IdCxcTransaccion = 20, IdCxcTransaccionDetalle = 20"));
        comprobarCuentas();
    }
    // An invoice of the session branch with its receivable row under the same id.
    void factura(int id, int numero, int monto, const char *cliente, const char *status) {
        vm().ejecutar(
            QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                           "Numero, IdContacto, Status) VALUES (1, 1, 4, :t, :n, :k, :st)"),
            {{"t", id}, {"n", numero}, {"k", QString::fromLatin1(cliente)}, {"st", QString::fromLatin1(status)}});
        vm().ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, "
                                     "IdDocumento, IdCliente, Numero, Fecha, FechaVencimiento, IdMoneda, Tasa, Monto, "
                                     "TotalDebito, TotalCredito, TotalPagado, Status, IdSucursalLink, "
                                     "IdDocumentoLink, IdTransaccionLink) VALUES (1, 1, :id, 4, :k, :n, :f, :f2, "
                                     "'RD', 1, :m, 0, 0, 0, 'A', 1, 4, :t)"),
                      {{"id", id},
                       {"k", QString::fromLatin1(cliente)},
                       {"n", numero},
                       {"f", QDateTime(QDate(2026, 1, 5), QTime(0, 0))},
                       {"f2", QDateTime(QDate(2026, 2, 5), QTime(0, 0))},
                       {"m", Dinero(monto)},
                       {"t", id}});
    }
    // Customer C1, the amount, and the grid entered on its first row.
    TfmChequeDevuelto *empezar(const char *monto) {
        TfmChequeDevuelto *w = abrir();
        if (!w) return nullptr;
        elegirContacto(w, "C1");
        escribirMonto(w, monto);
        clic(w->gridDetalle->viewport());
        QCoreApplication::processEvents();
        return w;
    }
    QSqlRecord cheque() {
        return *vm().primeraFila(QStringLiteral("SELECT * FROM CxcTransacciones WHERE IdDocumento = 21"));
    }
    int cheques() {
        return vm().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 21")).toInt();
    }
    std::vector<int> detalles() {
        std::vector<int> r;
        for (QSqlQuery q = vm().ejecutar(QStringLiteral(
                 "SELECT A.IdCxcTransaccionDetalle FROM CxcTransaccionesDetalle A JOIN CxcTransacciones H ON "
                 "H.IdCompania = A.IdCompania AND H.IdSucursal = A.IdSucursal AND H.IdCxcTransaccion = "
                 "A.IdCxcTransaccion WHERE H.IdDocumento = 21 ORDER BY 1"));
             q.next();)
            r.push_back(q.value(0).toInt());
        return r;
    }
    Dinero debito(int id) { return en("CxcTransacciones", "IdCxcTransaccion", id, "TotalDebito"); }
    // The "Número" cell of row `fila` opened by a double click, `tecleado` typed into it, then its
    // search button clicked.
    void buscarConBoton(TfmChequeDevuelto *w, int fila, const char *tecleado) {
        ASSERT_TRUE(activar(*principal));
        const QModelIndex celda = w->gridDetalle->model()->index(fila, columna(w, "Numero"));
        clicEnCelda(*w->gridDetalle, fila, columna(w, "Numero"));
        QCoreApplication::processEvents();
        QTest::mouseDClick(w->gridDetalle->viewport(), Qt::LeftButton, {}, w->gridDetalle->visualRect(celda).center());
        auto *editor = qobject_cast<QLineEdit *>(w->gridDetalle->indexWidget(celda));
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->objectName(), QStringLiteral("txtNumeroFactura"));
        ASSERT_EQ(QApplication::focusWidget(), editor);
        teclear(QString::fromLatin1(tecleado));
        auto *boton = editor->findChild<QToolButton *>();
        ASSERT_TRUE(boton && boton->isVisible());
        clic(boton);
        QCoreApplication::processEvents();
    }
    int numeroEn(TfmChequeDevuelto *w, int fila) { return w->dxDetalle->valorFila(fila, columna(w, "Numero")).toInt(); }
};
VELMAR_EN_AMBOS_MOTORES(Cheque);

} // namespace

TEST_P(Cheque, UnaFacturaPagadaSeNombraYTrescientosAplicadosLaReabren) {
    TfmChequeDevuelto *w = empezar("500");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Cheque Devuelto"));
    EXPECT_EQ(w->lblTitulo->text(), QStringLiteral("CHEQUE DEVUELTO"));
    EXPECT_EQ(titulo(w, "Balance"), QStringLiteral("MontoMO"));
    EXPECT_EQ(titulo(w, "BalanceConv"), QStringLiteral("Monto"));
    // The customer is fixed once the grid is entered; one row waits for an invoice's number.
    EXPECT_FALSE(w->cmbClienteCodigo->isEnabled());
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
    escribir(w, 0, "Numero", "101");
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(enLinea(w, 0, "BalanceConv"), Dinero(1000));
    escribir(w, 0, "Aplicado", "300");
    EXPECT_EQ(w->lblSumAplicado->text(), QStringLiteral("300.00"));
    EXPECT_EQ(w->lblSumPorAplicar->text(), QStringLiteral("200.00"));
    mensajes.respuestas.push_back(QMessageBox::Yes);
    grabar(w);
    ASSERT_EQ(mensajes.textos(),
              QStringList{QStringLiteral(
                  "No se ha aplicado la totalidad del monto, desea dejar el resto como débito \r\nabierto.")});
    EXPECT_EQ(debito(1), Dinero(300));
    EXPECT_EQ(en("CxcTransacciones", "IdCxcTransaccion", 1, "TotalPagado"), Dinero(1000));
    const QSqlRecord c = cheque();
    EXPECT_EQ(Dinero::desdeVariant(c.value("Monto")), Dinero(500));
    EXPECT_EQ(Dinero::desdeVariant(c.value("TotalPagado")), Dinero(300));
    EXPECT_EQ(c.value("Numero").toInt(), 1);
    EXPECT_EQ(c.value("Referencia").toString(), QStringLiteral(" "));
    EXPECT_EQ(c.value("IdCliente").toString(), QStringLiteral("C1"));
    // A new cheque is in the window.
    EXPECT_TRUE(w->EsNuevo);
    EXPECT_TRUE(w->cmbClienteCodigo->isEnabled());
    EXPECT_EQ(w->dxDetalle->filasLeidas(), 0);
}

// "Editar" in a window last in pesos: the loaded dollar cheque shows its own currency at the rate it
// was saved with, not today's, label and box alike, before anything can be typed.
TEST_P(Cheque, EditarMuestraSuMonedaALaTasaConQueSeGrabo) {
    vm().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, "
                                 "'US', 'Dólar', 0.02)"));
    TfmChequeDevuelto *w = abrir();
    ASSERT_TRUE(w);
    elegir(w->cmbMoneda, QStringLiteral("Dólar"));
    elegirContacto(w, "C1");
    escribirMonto(w, "16");
    escribir(w, 0, "Numero", "102");
    escribir(w, 0, "Aplicado", "16");
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    ASSERT_EQ(debito(2), Dinero(800));
    vm().ejecutar(QStringLiteral("UPDATE Monedas SET TasaActual = 0.025 WHERE IdMoneda = 'US'"));
    elegir(w->cmbMoneda, QStringLiteral("Peso Dominicano"));
    ASSERT_EQ(w->lblTasa->text(), QStringLiteral("1.00 x 1"));

    alDialogo = buscarPorNumero(QStringLiteral("1"));
    enfocar(w->dxReferencia);
    pulsar(Qt::Key_F2);
    QCoreApplication::processEvents();
    ASSERT_FALSE(w->EsNuevo);
    ASSERT_TRUE(activar(*principal));
    EXPECT_EQ(w->cmbMoneda->currentText(), QStringLiteral("Dólar"));
    EXPECT_EQ(w->lblTasa->text(), QStringLiteral("50.00 x 1"));
    EXPECT_EQ(w->txtTasa->text(), QStringLiteral("0.02"));
    EXPECT_EQ(w->txtMontoAPagar->valor(), Dinero(16));
    EXPECT_EQ(debito(2), Dinero(800));
    mensajes.respuestas.push_back(QMessageBox::Yes);
    cerrar(w);
}

TEST_P(Cheque, UnaFacturaRechazadaSeQuitaSalvoQueSeaLaUnicaFila) {
    struct Caso {
        const char *numero, *mensaje;
        int filas; // after the refusal
    };
    const Caso casos[] = {
        {"101", "Esta factura ya fue agregada.", 1},
        {"103", "No es posible importar este documento, debido que el estado del mismo \r\nes nulo!.", 1},
        {"104", "Esta factura no existe para este cliente.", 1},
    };
    TfmChequeDevuelto *w = empezar("500");
    ASSERT_TRUE(w);
    escribir(w, 0, "Numero", "101");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.numero);
        mensajes.mostrados.clear();
        // Enter in "Aplicado" of the last row opens the next one.
        escribir(w, 0, "Aplicado", "100");
        ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
        escribir(w, 1, "Numero", c.numero);
        ASSERT_EQ(mensajes.textos(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(mensajes.mostrados.front().tipo, TipoMensaje::Informacion);
        EXPECT_EQ(w->dxDetalle->filasLeidas(), c.filas);
    }
    // The only row stays, empty, and applies nothing.
    clic(w->sbBorrar);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
    mensajes.mostrados.clear();
    escribir(w, 0, "Numero", "999");
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Esta factura no existe para este cliente.")});
    EXPECT_EQ(w->dxDetalle->filasLeidas(), 1);
    escribir(w, 0, "Aplicado", "100");
    EXPECT_EQ(enLinea(w, 0, "Aplicado"), Dinero());
    EXPECT_EQ(w->lblSumAplicado->text(), QStringLiteral("0.00"));
}

TEST_P(Cheque, LasComprobacionesNoGrabanNadaYSinFilasQuedaAbiertoPorTodo) {
    struct Caso {
        const char *monto, *aplicado, *mensaje;
    };
    const Caso casos[] = {
        {"0", "0", "El monto debe ser mayor que cero."},
        {"200", "300", "El monto aplicado no puede ser mayor al monto del cheque devuelto."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensaje);
        TfmChequeDevuelto *w = empezar(c.monto);
        ASSERT_TRUE(w);
        escribir(w, 0, "Numero", "102");
        escribir(w, 0, "Aplicado", c.aplicado);
        mensajes.mostrados.clear();
        grabar(w);
        ASSERT_EQ(mensajes.textos(), QStringList{QString::fromLatin1(c.mensaje)});
        EXPECT_EQ(mensajes.mostrados.front().tipo, TipoMensaje::Advertencia);
        EXPECT_EQ(cheques(), 0);
        EXPECT_EQ(w->dxDetalle->filasLeidas(), 2);
        mensajes.respuestas.push_back(QMessageBox::Yes);
        cerrar(w);
    }
    // No invoice at all: the whole amount stays open on the cheque.
    TfmChequeDevuelto *w = abrir();
    ASSERT_TRUE(w);
    elegirContacto(w, "C1");
    escribirMonto(w, "700");
    mensajes.mostrados.clear();
    mensajes.respuestas.push_back(QMessageBox::Yes);
    grabar(w);
    ASSERT_EQ(cheques(), 1);
    EXPECT_EQ(Dinero::desdeVariant(cheque().value("TotalPagado")), Dinero());
    EXPECT_EQ(Dinero::desdeVariant(cheque().value("Monto")), Dinero(700));
    EXPECT_TRUE(detalles().empty());
}

TEST_P(Cheque, ModificarSinCambiosRehaceLasFilasYAnularDevuelveLosDebitos) {
    TfmChequeDevuelto *w = empezar("1000");
    ASSERT_TRUE(w);
    escribir(w, 0, "Numero", "101");
    escribir(w, 0, "Aplicado", "300");
    escribir(w, 1, "Numero", "102");
    escribir(w, 1, "Aplicado", "700");
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    grabar(w);
    ASSERT_EQ(cheques(), 1);
    ASSERT_EQ(debito(1), Dinero(300));
    ASSERT_EQ(debito(2), Dinero(700));
    const std::vector<int> antes = detalles();
    ASSERT_EQ(antes.size(), size_t(2));

    // F2 brings it back with its two invoices; F12 at once.
    alDialogo = buscarPorNumero(QStringLiteral("1"));
    enfocar(w->dxReferencia);
    pulsar(Qt::Key_F2);
    QCoreApplication::processEvents();
    ASSERT_FALSE(w->EsNuevo);
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    EXPECT_EQ(enLinea(w, 1, "Aplicado"), Dinero(700));
    EXPECT_FALSE(w->cmbClienteCodigo->isEnabled());
    ASSERT_TRUE(activar(*principal));
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(cheques(), 1);
    EXPECT_EQ(debito(1), Dinero(300));
    EXPECT_EQ(debito(2), Dinero(700));
    const std::vector<int> despues = detalles();
    ASSERT_EQ(despues.size(), size_t(2));
    EXPECT_GT(despues.front(), antes.back());

    // F6: both invoices lose the debit; a void cheque is neither voided nor edited again.
    mensajes.respuestas.push_back(QMessageBox::Yes);
    pulsar(Qt::Key_F6);
    QCoreApplication::processEvents();
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Seguro desea anular este documento?")});
    EXPECT_EQ(debito(1), Dinero());
    EXPECT_EQ(debito(2), Dinero());
    EXPECT_EQ(cheque().value("Status").toString(), QStringLiteral("N"));
    nuloNoSeAnulaNiSeEdita(w);
}

// The button of "Número": what the cell holds, else the number asked for, else a finder of its own
// over the customer's invoices of the dialog's dates; a cancelled dialog leaves the row as it was.
TEST_P(Cheque, ElBotonDelNumeroNombraLaFacturaTecleadaPedidaOElegida) {
    // Invoice 102 dated today, the only one the finder lists.
    vm().ejecutar(QStringLiteral("UPDATE Transacciones SET Fecha = :f WHERE IdTransaccion = 2"),
                  {{"f", QDateTime(tdm.FechaServidor(), QTime(8, 0))}});
    TfmChequeDevuelto *w = empezar("1000");
    ASSERT_TRUE(w);
    QStringList dialogos;
    const auto contar = [&dialogos](std::function<int(QDialog &)> persona) {
        return [&dialogos, persona](QDialog &d) {
            dialogos << QString::fromLatin1(d.metaObject()->className());
            return persona(d);
        };
    };
    // Typed in the cell: no dialog.
    buscarConBoton(w, 0, "101");
    EXPECT_TRUE(dialogos.isEmpty());
    EXPECT_EQ(numeroEn(w, 0), 101);
    EXPECT_EQ(enLinea(w, 0, "BalanceConv"), Dinero(1000));
    escribir(w, 0, "Aplicado", "100");
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);

    // Cancelled: nothing happens.
    alDialogo = contar([](QDialog &) { return int(QDialog::Rejected); });
    buscarConBoton(w, 1, "");
    EXPECT_EQ(dialogos, QStringList{"velmar::TfmDlgEditarParam"});
    EXPECT_EQ(numeroEn(w, 1), 0);

    // Typed in the dialog.
    dialogos.clear();
    alDialogo = contar(buscarPorNumero(QStringLiteral("102")));
    buscarConBoton(w, 1, "");
    EXPECT_EQ(dialogos, QStringList{"velmar::TfmDlgEditarParam"});
    EXPECT_EQ(numeroEn(w, 1), 102);

    // None typed: the finder, which is not the shared one and is gone afterwards.
    clic(w->sbBorrar);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
    escribir(w, 0, "Aplicado", "100");
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    dialogos.clear();
    int listadas = -1;
    alDialogo = contar([&listadas](QDialog &d) {
        if (auto *f = qobject_cast<TfmDlgFiltro *>(&d)) {
            listadas = f->gridBuscar->model()->rowCount();
            EXPECT_NE(f, TfmDlgFiltro::fmDlgFiltro.data());
        }
        return buscarPorNumero(QString())(d);
    });
    buscarConBoton(w, 1, "");
    EXPECT_EQ(dialogos, (QStringList{"velmar::TfmDlgEditarParam", "velmar::TfmDlgFiltro"}));
    EXPECT_EQ(listadas, 1);
    EXPECT_EQ(numeroEn(w, 1), 102);
    EXPECT_FALSE(tdm.FiltroCreado);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

// "Imprimir" over a cheque being entered saves it and prints it on the copy row of document 21 on
// the private CUPS-PDF queue, with the cheque's own words; nothing goes to the print log.
TEST_P(Cheque, ImprimirGrabaElChequeYLoImprimeConSusPalabrasSinBitacora) {
    ColaCupsDePrueba cups;
    if (!cups.disponible()) GTEST_SKIP() << ColaCupsDePrueba::sinCups;
    copiaEnCola(cups, 21);
    vm().ejecutar(QStringLiteral("UPDATE Documentos SET Mascarilla = 'CHD-######' WHERE IdDocumento = 21"));
    TfmChequeDevuelto *w = empezar("500");
    ASSERT_TRUE(w);
    escribir(w, 0, "Numero", "101");
    escribir(w, 0, "Aplicado", "300");
    w->Salida().titulo = cups.tituloUnico(("cheque " + nombreMotor(GetParam())).toUtf8().constData());
    mensajes.respuestas.push_back(QMessageBox::Yes);
    enfocar(w->dxReferencia);
    pulsar(Qt::Key_F9);
    QCoreApplication::processEvents();
    ASSERT_EQ(cheques(), 1);
    EXPECT_EQ(debito(1), Dinero(300));
    const auto trabajos = cups.esperarTrabajos(w->Salida().titulo, 1);
    ASSERT_EQ(trabajos.size(), 1);
    const QString texto = textoPaginaPdf(cups.pdfCompletado(trabajos[0], 1), 1);
    for (const char *t : {"CHEQUE DEV. NO.:", "CHD-000001", "HEMOS DEBITADO A:", "Cliente Uno C1", "500.00", "300.00",
                          "Total por Aplicar:", "200.00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("INGRESO")));
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM Impresos")).toInt(), 0);
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral(
                  "No se ha aplicado la totalidad del monto, desea dejar el resto como débito \r\nabierto.")});
    EXPECT_EQ(w->dxDetalle->filasLeidas(), 0);
}

// The grid shows the document, its number, reference, dates, both balances and what is applied,
// in that order.
TEST_P(Cheque, LaGrillaMuestraElDocumentoYSusColumnasEnSuOrden) {
    TfmChequeDevuelto *w = empezar("500");
    ASSERT_TRUE(w);
    escribir(w, 0, "Numero", "102");
    const auto [titulos, celdas] = columnasVisibles(w);
    EXPECT_EQ(titulos, (QStringList{"Documento", "Número", "Referencia", "Fecha", "Vencimiento", "MontoMO", "Monto",
                                    "Aplicado"}));
    ASSERT_EQ(celdas.size(), 8);
    EXPECT_FALSE(celdas[0].isEmpty());
    EXPECT_EQ(celdas[1], u"102");
    // The row count under "Documento" follows the rows: the amount opens the next one.
    EXPECT_EQ(pie(w), QStringLiteral("Reg = 1"));
    escribir(w, 0, "Aplicado", "100");
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    EXPECT_EQ(pie(w), QStringLiteral("Reg = 2"));
    mensajes.respuestas.push_back(QMessageBox::Yes);
    cerrar(w);
}

// A cheque posted by another station after it was loaded is not saved again, and is not loaded.
TEST_P(Cheque, UnChequePosteadoNoSeRegrabaNiSeCarga) {
    const QString posteado =
        QStringLiteral("No es posible editar este documento, debido que el estado del mismo \r\nes posteado!.");
    TfmChequeDevuelto *w = empezar("500");
    ASSERT_TRUE(w);
    escribir(w, 0, "Numero", "101");
    escribir(w, 0, "Aplicado", "300");
    mensajes.respuestas.push_back(QMessageBox::Yes);
    grabar(w);
    ASSERT_EQ(cheques(), 1);
    const std::vector<int> antes = detalles();
    alDialogo = buscarPorNumero(QStringLiteral("1"));
    enfocar(w->dxReferencia);
    pulsar(Qt::Key_F2);
    QCoreApplication::processEvents();
    ASSERT_FALSE(w->EsNuevo);
    vm().ejecutar(QStringLiteral("UPDATE CxcTransacciones SET Posteado = 1 WHERE IdDocumento = 21"));
    escribir(w, 0, "Aplicado", "200");
    mensajes.mostrados.clear();
    mensajes.respuestas.push_back(QMessageBox::Yes);
    grabar(w);
    EXPECT_EQ(mensajes.textos().last(), posteado);
    EXPECT_EQ(debito(1), Dinero(300));
    EXPECT_EQ(Dinero::desdeVariant(cheque().value("TotalPagado")), Dinero(300));
    EXPECT_EQ(detalles(), antes);
    mensajes.respuestas.push_back(QMessageBox::Yes);
    cerrar(w);

    w = abrir();
    ASSERT_TRUE(w);
    mensajes.mostrados.clear();
    enfocar(w->dxReferencia);
    pulsar(Qt::Key_F2);
    QCoreApplication::processEvents();
    EXPECT_EQ(mensajes.textos(), QStringList{posteado});
    EXPECT_TRUE(w->EsNuevo);
    EXPECT_EQ(w->dxDetalle->filasLeidas(), 0);
}

// "Imprimir" saves and prints whatever the window holds, rows or an amount, as the save writes it;
// only an empty window looks for a saved cheque to print.
TEST_P(Cheque, ImprimirGrabaLoQueLaVentanaTieneYSoloVaciaBuscaUnGuardado) {
    struct Caso {
        const char *contacto, *monto;
        bool buscador;
        QStringList mensajes;
    };
    const Caso casos[] = {
        // A row to name an invoice in, no amount: the save refuses it, no other cheque is printed.
        {"C1", "0", false, {QStringLiteral("El monto debe ser mayor que cero.")}},
        {"", "0", true, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.contacto);
        TfmChequeDevuelto *w = abrir();
        ASSERT_TRUE(w);
        if (*c.contacto) {
            elegirContacto(w, c.contacto);
            escribirMonto(w, c.monto);
            clic(w->gridDetalle->viewport());
            QCoreApplication::processEvents();
            ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
        }
        bool buscador = false;
        alDialogo = [&buscador](QDialog &) {
            buscador = true;
            return int(QDialog::Rejected);
        };
        mensajes.mostrados.clear();
        enfocar(w->dxReferencia);
        pulsar(Qt::Key_F9);
        QCoreApplication::processEvents();
        alDialogo = nullptr;
        EXPECT_EQ(buscador, c.buscador);
        EXPECT_EQ(mensajes.textos(), c.mensajes);
        EXPECT_EQ(cheques(), 0);
        if (*c.contacto) mensajes.respuestas.push_back(QMessageBox::Yes);
        cerrar(w);
    }
}

TEST_P(Cheque, SinLaPosicionDiezDeVentasEditarYAnularDicenAccesoNegado) {
    TfmChequeDevuelto *w = abrir();
    ASSERT_TRUE(w);
    accesoNegadoSinLaPosicion(w, &TfmMain::eVentas, &TfmMain::bVentas, TfmChequeDevuelto::PosicionDerechos);
}

// A returned cheque is a debit of the customer, not money taken in: its row names no cash box, form
// of payment or bank, whatever box the workstation works at.
TEST_P(Cheque, UnChequeNuevoNoLlevaCajaFormaDePagoNiBanco) {
    tdm.Sesion.IdCaja = QStringLiteral("CAJA1");
    TfmChequeDevuelto *w = empezar("300");
    ASSERT_TRUE(w);
    escribir(w, 0, "Numero", "102");
    escribir(w, 0, "Aplicado", "300");
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    const QSqlRecord c = cheque();
    for (const char *columna : {"IdCaja", "FormaDePago", "Banco"})
        EXPECT_TRUE(c.value(columna).isNull()) << columna << " '" << c.value(columna).toString().toStdString() << "'";
    EXPECT_EQ(debito(2), Dinero(300));
}

// With three value decimals the amount and the debit are taken as typed and shown, to the third
// decimal: a cheque of 100.125 applied whole to invoice 102 raises its debit by 100.125, asking
// nothing.
TEST_P(Cheque, ConTresDecimalesElMontoYLoAplicadoSeTomanComoSeTeclean) {
    tdm.Sesion.DecimalesEnValores = 3;
    TfmChequeDevuelto *w = empezar("100.125");
    ASSERT_TRUE(w);
    escribir(w, 0, "Numero", "102");
    escribir(w, 0, "Aplicado", "100.125");
    EXPECT_EQ(w->lblSumAplicado->text(), QStringLiteral("100.125"));
    grabar(w);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    const QSqlRecord c = cheque();
    EXPECT_EQ(Dinero::desdeVariant(c.value("Monto")).aTexto(4), QStringLiteral("100.1250"));
    EXPECT_EQ(Dinero::desdeVariant(c.value("TotalPagado")).aTexto(4), QStringLiteral("100.1250"));
    EXPECT_EQ(debito(2).aTexto(4), QStringLiteral("100.1250"));
}

namespace {

class Nota : public ConCuentas<TfmNotaDeCreditoSuplidor> {
protected:
    void antesDeEntrar() override {
        registrar();
        crearSucursal(1, 2, QStringLiteral("Norte"));
        vm().ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, "
                                     "IdSuplidorTipo) SELECT 1, 'S1', 'Almacenes Núñez', MIN(IdSuplidorTipo) FROM "
                                     "SuplidoresTipos"));
        vm().ejecutar(QStringLiteral("INSERT INTO ncf_TiposCF (IdCompania, TipoCF, TipoCFNombre) SELECT 1, '04', "
                                     "'Notas de Crédito' WHERE NOT EXISTS (SELECT 1 FROM ncf_TiposCF WHERE "
                                     "IdCompania = 1 AND TipoCF = '04')"));
        vm().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 0, Inc = 1 WHERE IdDocumento = 14"));
        porPagar(1, 1, 9, 501, QDate(2026, 2, 5), 1000);
        porPagar(2, 2, 31, 502, QDate(2026, 1, 5), 400);
        porPagar(3, 1, 10, 503, QDate(2026, 1, 1), 300);
        vm().ejecutar(QStringLiteral("UPDATE UltimosId SET IdCxpTransaccion = 20"));
        comprobarCuentas();
    }
    void porPagar(int id, int sucursal, int tipo, int numero, const QDate &vence, int monto) {
        vm().ejecutar(QStringLiteral("INSERT INTO CxpTransacciones (IdCompania, IdSucursal, IdCxpTransaccion, "
                                     "IdDocumento, IdSuplidor, Numero, Fecha, FechaVencimiento, IdMoneda, Tasa, "
                                     "Monto, TotalDebito, TotalCredito, TotalPagado, Status) VALUES (1, :s, :id, :t, "
                                     "'S1', :n, :f, :v, 'RD', 1, :m, 0, 0, 0, 'A')"),
                      {{"s", sucursal},
                       {"id", id},
                       {"t", tipo},
                       {"n", numero},
                       {"f", QDateTime(vence.addDays(-30), QTime(0, 0))},
                       {"v", QDateTime(vence, QTime(0, 0))},
                       {"m", Dinero(monto)}});
    }
    Dinero balance(int sucursal, int id) {
        const QSqlRecord r = *vm().primeraFila(QStringLiteral("SELECT * FROM CxpTransacciones WHERE IdCompania = 1 AND "
                                                              "IdSucursal = :s AND IdCxpTransaccion = :i"),
                                               {{"s", sucursal}, {"i", id}});
        const auto m = [&r](const char *c) { return Dinero::desdeVariant(r.value(c)); };
        return m("Monto") + m("TotalDebito") - m("TotalCredito") - m("TotalPagado");
    }
    QSqlRecord nota() {
        return *vm().primeraFila(QStringLiteral("SELECT * FROM CxpTransacciones WHERE IdDocumento = 14"));
    }
    // Credit 1 of 1,000.00 saved on payable 501, which it settles; the window left on a new note.
    TfmNotaDeCreditoSuplidor *conCreditoGrabado() {
        TfmNotaDeCreditoSuplidor *w = abrir();
        if (!w) return nullptr;
        elegirContacto(w, "S1");
        escribirMonto(w, "1000");
        escribir(w, 1, "Aplicado", "1000");
        grabar(w);
        return w;
    }
};
VELMAR_EN_AMBOS_MOTORES(Nota);

} // namespace

TEST_P(Nota, ListaLasCuentasDeTodasLasSucursalesYNoAplicaMasQueSuBalance) {
    TfmNotaDeCreditoSuplidor *w = abrir();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Nota de Crédito"));
    EXPECT_EQ(w->lblTitulo->text(), QStringLiteral("NOTA DE CREDITO"));
    EXPECT_EQ(titulo(w, "Balance"), QStringLiteral("BalanceMO"));
    EXPECT_EQ(titulo(w, "BalanceConv"), QStringLiteral("Balance"));
    EXPECT_EQ(w->cmbTipoCF->currentData().toString(), QStringLiteral("04"));
    EXPECT_FALSE(w->dxAnular->isVisible());
    elegirContacto(w, "S1");
    // The balance charge of the other branch first: it is due first.
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    EXPECT_EQ(w->dxDetalle->valorFila(0, columna(w, "Numero")).toInt(), 502);
    EXPECT_EQ(w->dxDetalle->valorFila(0, columna(w, "IdSucursal")).toInt(), 2);
    EXPECT_EQ(w->lblBalanceSuplidor->text(), QStringLiteral("1,400.00"));
    escribirMonto(w, "1500");
    escribir(w, 0, "Aplicado", "400.01");
    ASSERT_EQ(mensajes.textos(), QStringList{QStringLiteral("El saldo no puede ser mayor al balance.")});
    EXPECT_EQ(enLinea(w, 0, "Aplicado"), Dinero());
    // An applied total above the credit is refused at the save.
    escribirMonto(w, "300");
    escribir(w, 0, "Aplicado", "400");
    mensajes.mostrados.clear();
    grabar(w);
    ASSERT_EQ(mensajes.textos(),
              QStringList{QStringLiteral("El monto aplicado no puede ser mayor al monto del crédito.")});
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM CxpTransacciones WHERE IdDocumento = 14")).toInt(), 0);
    // "A&plicar" by due date, with the fiscal receipt typed.
    escribirMonto(w, "1400");
    clic(w->sbAuto);
    QCoreApplication::processEvents();
    enfocar(w->txtNCF);
    teclear(QStringLiteral("A010010010400000007"));
    mensajes.mostrados.clear();
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    const QSqlRecord n = nota();
    EXPECT_EQ(n.value("TipoCF").toString(), QStringLiteral("04"));
    EXPECT_EQ(n.value("NCF").toString(), QStringLiteral("A010010010400000007"));
    EXPECT_EQ(Dinero::desdeVariant(n.value("TotalPagado")), Dinero(1400));
    EXPECT_EQ(balance(2, 2), Dinero());
    EXPECT_EQ(balance(1, 1), Dinero());
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT IdSucursalLink FROM CxpTransaccionesDetalle WHERE "
                                        "IdCxpTransaccionLink = 2"))
                  .toInt(),
              2);
}

TEST_P(Nota, LaDevolucionEntregaElCreditoSinDialogoYBajarLoAplicadoReabreLaDiferencia) {
    TfmNotaDeCreditoSuplidor *w = conCreditoGrabado();
    ASSERT_TRUE(w);
    ASSERT_EQ(balance(1, 1), Dinero());
    ASSERT_EQ(nota().value("Numero").toInt(), 1);

    int dialogos = 0;
    alDialogo = [&dialogos](QDialog &) {
        ++dialogos;
        return int(QDialog::Rejected);
    };
    // The purchase return's hand-over: the number, the flag, then "Editar".
    const auto entregar = [&] {
        w->CodigoSeleccionado = QStringLiteral("1");
        w->EditarCredito = true;
        enfocar(w->dxReferencia);
        clicEnBarra(w, w->dxEditar);
    };
    QString sinSeis(20, u'1');
    sinSeis[TfmNotaDeCreditoSuplidor::PosicionDerechos] = u'0';
    principal->eCompras = sinSeis;
    mensajes.mostrados.clear();
    entregar();
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Acceso negado.")});
    EXPECT_TRUE(w->EsNuevo);
    principal->eCompras = QString(20, u'1');
    mensajes.mostrados.clear();
    entregar();
    EXPECT_EQ(dialogos, 0);
    ASSERT_FALSE(w->EsNuevo);
    EXPECT_FALSE(w->EditarCredito);
    EXPECT_TRUE(w->CodigoSeleccionado.isEmpty());
    // The settled payable comes back from the note's own row.
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    int fila = -1;
    for (int i = 0; i < 2; ++i)
        if (w->dxDetalle->valorFila(i, columna(w, "Numero")).toInt() == 501) fila = i;
    ASSERT_GE(fila, 0);
    EXPECT_EQ(enLinea(w, fila, "Aplicado"), Dinero(1000));
    escribir(w, fila, "Aplicado", "600");
    mensajes.respuestas.push_back(QMessageBox::Yes);
    grabar(w);
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral(
                  "No se ha aplicado la totalidad del monto, desea dejar el resto como crédito \r\nabierto.")});
    EXPECT_EQ(balance(1, 1), Dinero(400));
    EXPECT_EQ(Dinero::desdeVariant(nota().value("TotalPagado")), Dinero(600));

    // The void command does nothing but check its right.
    QString sinDiez(20, u'1');
    sinDiez[TfmNotaDeCreditoSuplidor::PosicionAnular] = u'0';
    for (const QString &derechos : {sinDiez, QString(20, u'1')}) {
        principal->bVentas = derechos;
        mensajes.mostrados.clear();
        w->sbAnularClick();
        EXPECT_EQ(mensajes.textos(),
                  derechos == sinDiez ? QStringList{QStringLiteral("Acceso negado.")} : QStringList{});
        EXPECT_EQ(nota().value("Status").toString(), QStringLiteral("A"));
    }
}

// The note's grid: the same columns as the cheque's, its balances named "BalanceMO" and "Balance".
TEST_P(Nota, LaGrillaMuestraElDocumentoYSusColumnasEnSuOrden) {
    TfmNotaDeCreditoSuplidor *w = abrir();
    ASSERT_TRUE(w);
    elegirContacto(w, "S1");
    // Payable 501, of this branch, whose document is named.
    int fila = 0;
    while (fila < w->dxDetalle->filasLeidas() && w->dxDetalle->valorFila(fila, columna(w, "Numero")).toInt() != 501)
        ++fila;
    ASSERT_LT(fila, w->dxDetalle->filasLeidas());
    const auto [titulos, celdas] = columnasVisibles(w, fila);
    EXPECT_EQ(titulos, (QStringList{"Documento", "Número", "Referencia", "Fecha", "Vencimiento", "BalanceMO", "Balance",
                                    "Aplicado"}));
    ASSERT_EQ(celdas.size(), 8);
    EXPECT_FALSE(celdas[0].isEmpty());
    EXPECT_EQ(pie(w), QStringLiteral("Reg = 2"));
}

// A credit posted since it was saved is not handed over for a change: nothing loads.
TEST_P(Nota, UnCreditoPosteadoNoSeEntregaParaEditar) {
    TfmNotaDeCreditoSuplidor *w = conCreditoGrabado();
    ASSERT_TRUE(w);
    ASSERT_EQ(balance(1, 1), Dinero());
    vm().ejecutar(QStringLiteral("UPDATE CxpTransacciones SET Posteado = 1 WHERE IdDocumento = 14"));
    mensajes.mostrados.clear();
    w->CodigoSeleccionado = QStringLiteral("1");
    w->EditarCredito = true;
    enfocar(w->dxReferencia);
    clicEnBarra(w, w->dxEditar);
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral(
                  "No es posible editar este documento, debido que el estado del mismo \r\nes posteado!.")});
    EXPECT_TRUE(w->EsNuevo);
    EXPECT_EQ(balance(1, 1), Dinero());
}

// "Editar" over a loaded note asks first, and a hand-over refused by the role or declined at that
// question is not kept: the next "Editar" asks for its number as any other.
TEST_P(Nota, EditarSobreUnaNotaCargadaPreguntaYUnaEntregaFallidaNoQuedaPendiente) {
    TfmNotaDeCreditoSuplidor *w = conCreditoGrabado();
    ASSERT_TRUE(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    int dialogos = 0;
    alDialogo = [&dialogos](QDialog &) {
        ++dialogos;
        return int(QDialog::Rejected);
    };
    const auto entregar = [&] {
        w->CodigoSeleccionado = QStringLiteral("1");
        w->EditarCredito = true;
        enfocar(w->dxReferencia);
        clicEnBarra(w, w->dxEditar);
    };
    const auto editar = [&] {
        enfocar(w->dxReferencia);
        clicEnBarra(w, w->dxEditar);
    };
    // Refused by the role: the next "Editar" opens its dialog and loads nothing.
    QString sinSeis(20, u'1');
    sinSeis[TfmNotaDeCreditoSuplidor::PosicionDerechos] = u'0';
    principal->eCompras = sinSeis;
    entregar();
    ASSERT_EQ(mensajes.textos(), QStringList{QStringLiteral("Acceso negado.")});
    principal->eCompras = QString(20, u'1');
    mensajes.mostrados.clear();
    editar();
    EXPECT_EQ(dialogos, 1);
    EXPECT_TRUE(w->EsNuevo);

    // Loaded and changed: "Editar" asks, and No keeps the change.
    entregar();
    ASSERT_FALSE(w->EsNuevo);
    int fila = -1;
    for (int i = 0; i < w->dxDetalle->filasLeidas(); ++i)
        if (w->dxDetalle->valorFila(i, columna(w, "Numero")).toInt() == 501) fila = i;
    ASSERT_GE(fila, 0);
    escribir(w, fila, "Aplicado", "600");
    mensajes.mostrados.clear();
    mensajes.respuestas.push_back(QMessageBox::No);
    editar();
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Cancelar cambios?")});
    EXPECT_FALSE(w->EsNuevo);
    EXPECT_EQ(enLinea(w, fila, "Aplicado"), Dinero(600));
    EXPECT_EQ(dialogos, 1);

    // Declined at the question: nothing is left for the next "Editar", which asks for its number.
    mensajes.mostrados.clear();
    mensajes.respuestas.push_back(QMessageBox::No);
    entregar();
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Cancelar cambios?")});
    EXPECT_FALSE(w->EditarCredito);
    EXPECT_TRUE(w->CodigoSeleccionado.isEmpty());
    mensajes.mostrados.clear();
    mensajes.respuestas.push_back(QMessageBox::Yes);
    editar();
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Cancelar cambios?")});
    EXPECT_EQ(dialogos, 2);
    EXPECT_TRUE(w->EsNuevo);
    EXPECT_EQ(balance(1, 1), Dinero());
}

// With three value decimals a payable of 100.125 shows "100.125"; a credit of it typed as shown, in
// the amount and on the line, asks nothing, is stored as typed and leaves the payable owing nothing.
TEST_P(Nota, ConTresDecimalesElBalanceTecleadoComoSeMuestraSaldaLaCuenta) {
    tdm.Sesion.DecimalesEnValores = 3;
    porPagar(4, 1, 9, 504, QDate(2026, 3, 5), 0);
    vm().modificar(QStringLiteral("UPDATE CxpTransacciones SET Monto = :m WHERE IdCxpTransaccion = 4"),
                   {{"m", Dinero::desdeTexto(QStringLiteral("100.125")).value()}});
    TfmNotaDeCreditoSuplidor *w = abrir();
    ASSERT_TRUE(w);
    elegirContacto(w, "S1");
    const int linea = lineaDeNumero(w, 504);
    ASSERT_GE(linea, 0);
    EXPECT_EQ(w->gridDetalle->model()->index(linea, columna(w, "BalanceConv")).data().toString(),
              QStringLiteral("100.125"));
    escribirMonto(w, "100.125");
    escribir(w, linea, "Aplicado", "100.125");
    grabar(w);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    ASSERT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM CxpTransacciones WHERE IdDocumento = 14")).toInt(), 1);
    const QSqlRecord n = nota();
    EXPECT_EQ(Dinero::desdeVariant(n.value("Monto")).aTexto(4), QStringLiteral("100.1250"));
    EXPECT_EQ(Dinero::desdeVariant(n.value("TotalPagado")).aTexto(4), QStringLiteral("100.1250"));
    EXPECT_EQ(balance(1, 4), Dinero());
}
