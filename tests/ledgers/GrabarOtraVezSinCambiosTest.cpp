// The settling windows in dollars at 1 / 58.5 over peso rows, typed inside the main window. Every one
// but the receipt: the dollar moves to 1 / 60, the document is loaded, every box of its header tabbed
// through and saved again. Left as it was, nothing stored moves; with one line changed, that line goes
// on at the rate the window shows (the one it was saved with) and the others stay as they were. Every
// one: "S&aldar" and "A&plicar" settle a row shown as fully paid as typing its shown balance does.
#include "TfmChequeDevuelto.h"
#include "TfmNotaDeCreditoSuplidor.h"
#include "TfmNotasDeCliente.h"
#include "TfmReciboDeIngreso.h"
#include "TfmReciboDePago.h"
#include "VentanaDeAplicacionDePrueba.h"

#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class OtraVezSinCambios : public ConVentanaDeAplicacion<TfmVentanaDeAplicacion> {
protected:
    void antesDeEntrar() override {
        registrarVentanas();
        vm().modificar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES "
                                      "(1, 'US', 'Dólar', :t)"),
                       {{"t", 1 / 58.5}});
        const char *sql[] = {
            "INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, IdMoneda) VALUES (1, 'C1', 'Cliente Uno', "
            "'US')",
            "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdMoneda, IdSuplidorTipo) SELECT 1, "
            "'S1', 'Almacenes Núñez', 'US', MIN(IdSuplidorTipo) FROM SuplidoresTipos",
            "INSERT INTO FormasDePago (FormaDePago, EsEfectivo, Orden) VALUES ('Efectivo', 1, 1)",
            "UPDATE Documentos SET Numero = 0, Inc = 1 WHERE IdDocumento IN (6, 7, 8, 10, 14, 21)",
            "UPDATE UltimosId SET IdCxcTransaccion = 20, IdCxcTransaccionDetalle = 20, IdCxpTransaccion = 20, "
            "IdCxpTransaccionDetalle = 20"};
        for (const char *s : sql)
            vm().ejecutar(QString::fromUtf8(s));
        // Two peso rows on each side: invoices 101 and 102 of C1, goods receipts 101 and 102 of S1.
        for (const auto &[id, monto] : {std::pair{1, 2000}, std::pair{2, 800}}) {
            vm().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, "
                                         "IdTransaccion, Numero, IdContacto, Status) VALUES (1, 1, 4, :t, :n, 'C1', "
                                         "'A')"),
                          {{"t", id}, {"n", 100 + id}});
            for (const char *tabla : {"CxcTransacciones", "CxpTransacciones"}) {
                const bool cxc = tabla[2] == 'c';
                db::Parametros parametros{{"id", id},
                                          {"d", cxc ? 4 : 9},
                                          {"k", cxc ? QStringLiteral("C1") : QStringLiteral("S1")},
                                          {"n", 100 + id},
                                          {"sn", QString::number(100 + id)},
                                          {"f", QDateTime(QDate(2026, 1, id), QTime(0, 0))},
                                          {"v", QDateTime(QDate(2026, 2, id), QTime(0, 0))},
                                          {"m", Dinero(monto)}};
                if (cxc) parametros.emplace_back("t", id);
                vm().ejecutar(
                    QStringLiteral("INSERT INTO %1 (IdCompania, IdSucursal, %2, IdDocumento, %3, Numero, "
                                   "strNumero, Fecha, FechaVencimiento, IdMoneda, Tasa, Monto, TotalDebito, "
                                   "TotalCredito, TotalPagado, Status%4) VALUES (1, 1, :id, :d, :k, :n, "
                                   ":sn, :f, :v, 'RD', 1, :m, 0, 0, 0, 'A'%5)")
                        .arg(QLatin1String(tabla),
                             cxc ? QStringLiteral("IdCxcTransaccion") : QStringLiteral("IdCxpTransaccion"),
                             cxc ? QStringLiteral("IdCliente") : QStringLiteral("IdSuplidor"),
                             cxc ? QStringLiteral(", IdSucursalLink, IdDocumentoLink, IdTransaccionLink") : QString(),
                             cxc ? QStringLiteral(", 1, 4, :t") : QString()),
                    parametros);
            }
        }
        comprobarCuentas();
    }
    // One cell of a line typed and posted with Enter.
    void escribir(TfmVentanaDeAplicacion *w, int fila, const char *campo, const QString &valor) {
        ASSERT_TRUE(activar(*principal));
        escribirEnCelda(*w->gridDetalle, fila, columna(w, campo), valor);
        pulsar(Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void escribirMonto(TfmVentanaDeAplicacion *w, const char *monto) {
        enfocar(w->txtMontoAPagar);
        reescribir(w->txtMontoAPagar, QString::fromLatin1(monto));
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    // Every amount the document numbered 1 of kind `documento` stored, its applications in the order
    // of the rows they settle, and what rows 1 and 2 were paid, credited and debited.
    QStringList montos(const DescripcionLibro &l, int documento) {
        QStringList r;
        const auto fila = [&r](const QSqlQuery &q) {
            QStringList f;
            const QSqlRecord campos = q.record();
            for (int i = 0; i < campos.count(); ++i)
                f << (campos.fieldName(i).startsWith(QStringLiteral("Tasa"), Qt::CaseInsensitive)
                          ? QString::number(q.value(i).toDouble(), 'g', 15)
                          : Dinero::desdeVariant(q.value(i)).aTexto(4));
            r << f.join(u' ');
        };
        const db::Parametros p{{"d", documento}};
        vm().recorrer(QStringLiteral("SELECT Tasa, TasaL, Monto, TotalPagado FROM %1 WHERE IdDocumento = :d AND "
                                     "Numero = 1")
                          .arg(l.tabla),
                      p, fila);
        vm().recorrer(QStringLiteral("SELECT A.%3, A.Tasa, A.Aplicado, A.Descuento, A.Saldo, A.SaldoFila, "
                                     "A.DescuentoFila FROM %1 R JOIN %2 A ON A.IdCompania = R.IdCompania AND "
                                     "A.IdSucursal = R.IdSucursal AND A.%4 = R.%4 WHERE R.IdDocumento = :d AND "
                                     "R.Numero = 1 AND A.Aplicado <> 0 ORDER BY A.%3")
                          .arg(l.tabla, l.detalle, l.idLink, l.id),
                      p, fila);
        vm().recorrer(QStringLiteral("SELECT %2, TotalPagado, TotalCredito, TotalDebito FROM %1 WHERE %2 IN (1, 2) "
                                     "ORDER BY %2")
                          .arg(l.tabla, l.id),
                      {}, fila);
        return r;
    }
    // F12, answering Yes to any question; nothing may be said.
    void grabarSinMensajes(TfmVentanaDeAplicacion *w) {
        mensajes.mostrados.clear();
        grabar(w);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    }
};
VELMAR_EN_AMBOS_MOTORES(OtraVezSinCambios);

} // namespace

// US 10.00 on row 101 and US 5.00 on row 102 at 1 / 58.5 (585.00 and 292.50 pesos); at 1 / 60 saved
// again as loaded, then with row 102's line typed down to US 4.00: 234.00 pesos at the 1 / 58.5 shown.
TEST_P(OtraVezSinCambios, CadaVentanaGrabaOtraVezSinMoverMontosYUnaLineaCambiadaVaALaTasaQueMuestra) {
    struct Caso {
        const char *nombre;
        int ventana, documento;
        bool cxc;
        const char *contacto;
        const char *fila2; // the changed row's total, as it must end: paid, credited or debited
    };
    const Caso casos[] = {
        {"pago", TfmReciboDePago::IdVentana, 10, false, "S1", "TotalPagado"},
        {"nota de crédito del suplidor", TfmNotaDeCreditoSuplidor::IdVentana, 14, false, "S1", "TotalCredito"},
        {"nota de crédito", TfmNotaDeCredito::IdVentana, 8, true, "C1", "TotalCredito"},
        {"nota de débito", TfmNotaDeDebito::IdVentana, 7, true, "C1", "TotalDebito"},
        {"cheque devuelto", TfmChequeDevuelto::IdVentana, 21, true, "C1", "TotalDebito"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const DescripcionLibro &libro = c.cxc ? libroCxc() : libroCxp();
        vm().modificar(QStringLiteral("UPDATE Monedas SET TasaActual = :t WHERE IdMoneda = 'US'"), {{"t", 1 / 58.5}});
        principal->AbrirVentana(c.ventana);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        auto *w = marco ? qobject_cast<TfmVentanaDeAplicacion *>(marco->widget()) : nullptr;
        ASSERT_TRUE(w);
        enfocar(w->cmbContactoCodigo->editor());
        teclear(QString::fromLatin1(c.contacto));
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
        ASSERT_EQ(w->dxDatos->valor(QStringLiteral("IdMoneda")).toString(), QStringLiteral("US"));
        escribirMonto(w, "15");
        // The returned cheque names each invoice on a line of its own first.
        if (c.documento == 21) {
            clic(w->gridDetalle->viewport());
            QCoreApplication::processEvents();
        }
        int nombradas = 0;
        for (const auto &[numero, aplicado] : {std::pair{101, "10"}, std::pair{102, "5"}}) {
            if (c.documento == 21) escribir(w, nombradas++, "Numero", QString::number(numero));
            const int linea = lineaDeNumero(w, numero);
            ASSERT_GE(linea, 0) << numero;
            escribir(w, linea, "Aplicado", QString::fromLatin1(aplicado));
        }
        if (c.documento == 10) elegir(w->cmbFormaDePago, QStringLiteral("Efectivo"));
        grabarSinMensajes(w);
        const QStringList antes = montos(libro, c.documento);
        ASSERT_EQ(antes.size(), 5) << antes.join(u'|').toStdString();
        ASSERT_TRUE(antes[1].startsWith(QStringLiteral("1.0000 1 10.0000 0.0000 10.0000 585.0000")))
            << antes[1].toStdString();

        vm().modificar(QStringLiteral("UPDATE Monedas SET TasaActual = :t WHERE IdMoneda = 'US'"), {{"t", 1 / 60.0}});
        ASSERT_NO_FATAL_FAILURE(cargarYRecorrer(w, 1));
        EXPECT_EQ(w->lblTasa->text(), QStringLiteral("58.50 x 1"));
        grabarSinMensajes(w);
        EXPECT_EQ(montos(libro, c.documento), antes);

        const auto fila2 = [&] {
            return Dinero::desdeVariant(vm().valor(
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 2").arg(QLatin1String(c.fila2), libro.tabla, libro.id)));
        };
        const Dinero sinCambio = fila2();
        ASSERT_NO_FATAL_FAILURE(cargarYRecorrer(w, 1));
        escribirMonto(w, "14");
        escribir(w, lineaDeNumero(w, 102), "Aplicado", QStringLiteral("4"));
        grabarSinMensajes(w);
        const QStringList despues = montos(libro, c.documento);
        ASSERT_EQ(despues.size(), 5) << despues.join(u'|').toStdString();
        EXPECT_EQ(despues[0].section(u' ', 0, 1), antes[0].section(u' ', 0, 1));
        EXPECT_EQ(despues[1], antes[1]);
        EXPECT_EQ(despues[3], antes[3]);
        EXPECT_TRUE(despues[2].startsWith(QStringLiteral("2.0000 1 4.0000 0.0000 4.0000 234.0000")))
            << despues[2].toStdString();
        // 292.50 off, 234.00 on.
        EXPECT_EQ(fila2(), sinCambio - *Dinero::desdeTexto(QStringLiteral("58.5")));
        mensajes.respuestas.push_back(QMessageBox::Yes);
        cerrar(w);
    }
}

// A dollar document of 34.19 over peso row 101 of 2,000.00, whose balance (34.1880) is shown "34.19":
// "S&aldar" on its line, and "A&plicar", which reaches it last, settle it as typing "34.19" does, in
// every settling window: nothing is asked, the document applies all of its 34.19 (no 0.0020 left over
// for good) and the row takes its whole 2,000.00 (paid or credited to 0, or debited by all of it).
TEST_P(OtraVezSinCambios, SaldarYAplicarSaldanLaFilaComoSeMuestraYAplicanTodoElMonto) {
    struct Caso {
        const char *nombre;
        int ventana, documento;
        bool cxc;
        const char *contacto;
        const char *columna; // the row's total the document raises
    };
    const Caso casos[] = {
        {"recibo", TfmReciboDeIngreso::IdVentana, 6, true, "C1", "TotalPagado"},
        {"pago", TfmReciboDePago::IdVentana, 10, false, "S1", "TotalPagado"},
        {"nota de crédito del suplidor", TfmNotaDeCreditoSuplidor::IdVentana, 14, false, "S1", "TotalCredito"},
        {"nota de crédito", TfmNotaDeCredito::IdVentana, 8, true, "C1", "TotalCredito"},
        {"nota de débito", TfmNotaDeDebito::IdVentana, 7, true, "C1", "TotalDebito"},
        {"cheque devuelto", TfmChequeDevuelto::IdVentana, 21, true, "C1", "TotalDebito"},
    };
    for (const Caso &c : casos) {
        const DescripcionLibro &libro = c.cxc ? libroCxc() : libroCxp();
        principal->AbrirVentana(c.ventana);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        auto *w = marco ? qobject_cast<TfmVentanaDeAplicacion *>(marco->widget()) : nullptr;
        ASSERT_TRUE(w) << c.nombre;
        for (const bool saldar : {true, false}) {
            SCOPED_TRACE(std::string(c.nombre) + (saldar ? ", Saldar" : ", A&plicar"));
            // The receipt is in the currency chosen, not the customer's.
            if (c.documento == 6 && w->dxDatos->valor(QStringLiteral("IdMoneda")).toString() != u"US")
                elegir(w->cmbMoneda, QStringLiteral("Dólar"));
            enfocar(w->cmbContactoCodigo->editor());
            teclear(QString::fromLatin1(c.contacto));
            pulsar(Qt::Key_Tab);
            QCoreApplication::processEvents();
            ASSERT_EQ(w->dxDatos->valor(QStringLiteral("IdMoneda")).toString(), QStringLiteral("US"));
            escribirMonto(w, "34.19");
            if (c.documento == 21) {
                clic(w->gridDetalle->viewport());
                QCoreApplication::processEvents();
                escribir(w, 0, "Numero", QStringLiteral("101"));
            }
            const int linea = lineaDeNumero(w, 101);
            ASSERT_GE(linea, 0);
            ASSERT_EQ(enLinea(w, linea, "BalanceConv"), *Dinero::desdeTexto(QStringLiteral("34.188")));
            ASSERT_EQ(w->gridDetalle->model()->index(linea, columna(w, "BalanceConv")).data().toString(),
                      QStringLiteral("34.19"));
            if (saldar) {
                ASSERT_TRUE(activar(*principal));
                clicEnCelda(*w->gridDetalle, linea, columna(w, "Aplicado"));
                QCoreApplication::processEvents();
            }
            clic(saldar ? w->sbSaldar : w->sbAuto);
            QCoreApplication::processEvents();
            if (c.documento == 6 || c.documento == 10) elegir(w->cmbFormaDePago, QStringLiteral("Efectivo"));
            grabarSinMensajes(w);
            const int numero = saldar ? 1 : 2;
            const auto r = vm().primeraFila(QStringLiteral("SELECT Monto, TotalPagado FROM %1 WHERE IdDocumento = :d "
                                                           "AND Numero = :n")
                                                .arg(libro.tabla),
                                            {{"d", c.documento}, {"n", numero}});
            ASSERT_TRUE(r);
            EXPECT_EQ(Dinero::desdeVariant(r->value(0)), *Dinero::desdeTexto(QStringLiteral("34.19")));
            EXPECT_EQ(Dinero::desdeVariant(r->value(1)), *Dinero::desdeTexto(QStringLiteral("34.19")));
            const auto fila = vm().primeraFila(
                QStringLiteral("SELECT %1, Monto + TotalDebito - TotalCredito - TotalPagado FROM %2 WHERE %3 = 1")
                    .arg(QLatin1String(c.columna), libro.tabla, libro.id));
            ASSERT_TRUE(fila);
            EXPECT_EQ(Dinero::desdeVariant(fila->value(0)), Dinero(2000));
            EXPECT_EQ(Dinero::desdeVariant(fila->value(1)),
                      c.documento == 7 || c.documento == 21 ? Dinero(4000) : Dinero());

            // Voided, the row is open again for the next way (the supplier credit note's window voids none).
            const int id = vm().valor(QStringLiteral("SELECT %1 FROM %2 WHERE IdDocumento = :d AND Numero = :n")
                                          .arg(libro.id, libro.tabla),
                                      {{"d", c.documento}, {"n", numero}})
                               .toInt();
            DocumentoDeAplicacion(vm(), tdm.Sesion, w->motor().perfil()).anularTodo(id);
            ASSERT_EQ(Dinero::desdeVariant(vm().valor(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1")
                                                          .arg(QLatin1String(c.columna), libro.tabla, libro.id))),
                      Dinero());
        }
        cerrar(w);
    }
}
