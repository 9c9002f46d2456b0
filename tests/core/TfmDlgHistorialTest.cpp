// The contact history: lines of documents and orders of every branch of the company, voided ones
// left out, grouped by document and currency with their sums.
#include "TfmDlgHistorial.h"
#include "ConDataModule.h"
#include "HistorialContacto.h"
#include "MensajesDePrueba.h"

#include <QLabel>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace velmar;

namespace {

// Seeds a second branch in company 1, and a second company with a branch, document type and
// product of the same codes, so a query that forgets the company, or that keeps to one branch,
// gives a different list. Tests call llenar themselves, since SetUp inserts no transactions or
// orders.
class Historial : public pruebas::ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        vm().ejecutar(QStringLiteral("INSERT INTO Sucursales (IdCompania, IdSucursal) VALUES (1, 2)"));
        vm().ejecutar(QStringLiteral("INSERT INTO Documentos (IdCompania, IdSucursal, IdDocumento, DocumentoNC) "
                                     "VALUES (1, 2, 4, 'Factura')"));
        // Company 2 has a customer of the same code.
        vm().ejecutar(QStringLiteral("INSERT INTO Companias (IdCompania) VALUES (2)"));
        vm().ejecutar(QStringLiteral("INSERT INTO Sucursales (IdCompania, IdSucursal) VALUES (2, 1)"));
        vm().ejecutar(QStringLiteral("INSERT INTO Documentos (IdCompania, IdSucursal, IdDocumento, DocumentoNC) "
                                     "VALUES (2, 1, 4, 'Factura')"));
        // Product P1 exists in both companies, so a join on IdProducto alone would find two rows.
        for (int compania : {1, 2})
            vm().ejecutar(
                QStringLiteral(
                    "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta) VALUES (:c, 'P1', 'Arroz')"),
                {{"c", compania}});
    }
    // One document with one line: total `total`, tax 1, discount 2.
    void documento(const char *tabla, int compania, int sucursal, int tipo, int id, int numero, int dia,
                   const char *moneda, const char *status, int total, const char *contacto = "C1") {
        const bool orden = QByteArray(tabla) == "Ordenes";
        const QString idCol = orden ? QStringLiteral("IdOrden") : QStringLiteral("IdTransaccion");
        const QString detalle = QString::fromLatin1(tabla) + QStringLiteral("Detalle");
        // Table and column names cannot be bound as parameters, so arg() puts them into the text,
        // while the values go through placeholders. A null status is stored as SQL NULL.
        vm().ejecutar(QStringLiteral("INSERT INTO %1 (IdCompania, IdSucursal, IdDocumento, %2, Numero, Fecha, "
                                     "IdContacto, IdMoneda, Status, Referencia) VALUES (:c, :s, :d, :i, :n, :f, :k, "
                                     ":m, :st, 'REF')")
                          .arg(QString::fromLatin1(tabla), idCol),
                      {{"c", compania},
                       {"s", sucursal},
                       {"d", tipo},
                       {"i", id},
                       {"n", numero},
                       {"f", QDateTime(QDate(2024, 5, dia), QTime(10, 0))},
                       {"k", QString::fromUtf8(contacto)},
                       {"m", QString::fromUtf8(moneda)},
                       {"st", status ? QVariant(QString::fromUtf8(status)) : QVariant()}});
        // %2 stands alone as the header's key and also in %2Detalle, which becomes IdOrdenDetalle
        // or IdTransaccionDetalle. The placeholder :v fills both Valor and Total, so the quantity
        // of 3 multiplies nothing: 100 is stored as value and as total.
        vm().ejecutar(QStringLiteral("INSERT INTO %1 (IdCompania, IdSucursal, IdDocumento, %2, %2Detalle, "
                                     "IdProducto, ProductoNombre, Cantidad, Valor, Impuesto, Descuento, Total) VALUES "
                                     "(:c, :s, :d, :i, 1, 'P1', 'Arroz', 3, :v, 1, 2, :v)")
                          .arg(detalle, idCol),
                      {{"c", compania}, {"s", sucursal}, {"d", tipo}, {"i", id}, {"v", Dinero(total)}});
    }
    // Seven documents, of which four belong in the history of C1 in company 1: 101, 102, 104 and
    // 301. The ones to be left out carry 999, an amount that would stand out in any sum.
    void llenar() {
        documento("Transacciones", 1, 1, 4, 1, 101, 3, "RD", "A", 100);
        documento("Transacciones", 1, 2, 4, 2, 102, 9, "RD", nullptr, 50); // other branch, no status
        documento("Transacciones", 1, 1, 4, 3, 103, 10, "RD", "N", 999);   // void
        documento("Transacciones", 1, 1, 4, 4, 104, 11, "US", "A", 7);
        documento("Transacciones", 1, 1, 4, 5, 105, 12, "RD", "A", 999, "C2"); // another customer
        documento("Transacciones", 2, 1, 4, 1, 201, 12, "RD", "A", 999);       // another company
        documento("Ordenes", 1, 1, 16, 1, 301, 5, "RD", "A", 20);
    }
    pruebas::MensajesDePrueba mensajes;
};
VELMAR_EN_AMBOS_MOTORES(Historial);

} // namespace

TEST_P(Historial, LineasDeDocumentosYOrdenesPorMonedaYFechaSinAnulados) {
    llenar();
    QStringList vistas;
    // Lines come by currency first, then newest first across both tables: order 301 of day 5 falls
    // between invoices 102 of day 9 and 101 of day 3, and the US line comes last though its day 11
    // is the latest.
    for (const LineaHistorial &l : HistorialContacto(vm()).leer(1, QStringLiteral("C1")))
        vistas << QStringLiteral("%1 %2 %3 %4 %5 %6")
                      .arg(l.IdMoneda, l.DocumentoNC)
                      .arg(l.Numero)
                      .arg(l.Fecha.date().day())
                      .arg(l.Cantidad.aTexto(0), l.Total.aTexto(2));
    EXPECT_EQ(vistas,
              (QStringList{QStringLiteral("RD Factura 102 9 3 50.00"), QStringLiteral("RD Cotización 301 5 3 20.00"),
                           QStringLiteral("RD Factura 101 3 3 100.00"), QStringLiteral("US Factura 104 11 3 7.00")}));
}

TEST_P(Historial, ElDialogoAgrupaPorDocumentoYMonedaConSusSumas) {
    llenar();
    QString nombre;
    QStringList arbol;
    mensajes.alEjecutar = [&](QDialog &d) {
        // Mostrar is called without an object, so the test reaches the dialog's widgets only here,
        // through the reference it is given.
        auto &h = static_cast<TfmDlgHistorial &>(d);
        nombre = h.lblContactoNombre->text();
        // The iterator visits a parent before its children, which gives the rows from top to
        // bottom, and yields null at the end.
        for (QTreeWidgetItemIterator it(h.gridDatos); *it; ++it) {
            // The level is the number of ancestors: 0 for a document group, 1 for a currency
            // group, 2 for a line. Each one indents the text by two spaces.
            int nivel = 0;
            for (auto *p = (*it)->parent(); p; p = p->parent())
                ++nivel;
            // Only items with children have to be open; lines and sums have none.
            EXPECT_TRUE(!(*it)->childCount() || (*it)->isExpanded());
            QStringList celdas;
            for (int c = 0; c < h.gridDatos->columnCount(); ++c)
                celdas << (*it)->text(c);
            arbol << QString(nivel * 2, u' ') + celdas.join(u'|');
        }
        return int(QDialog::Accepted);
    };
    tdm.Sesion.IdSucursal = 2; // every branch of the company, whatever the session's branch
    TfmDlgHistorial::Mostrar(QStringLiteral("C1"), QStringLiteral("Cliente Uno"));
    EXPECT_EQ(nombre, QStringLiteral("Cliente Uno"));
    // Each sums row closes its group as the last child, with the count in the second cell and
    // discount, tax and total in the last three. Factura in RD gives a count of 2, discount 2 + 2
    // = 4 and total 50 + 100 = 150; with the US line of 7 the Factura sum is 157, and with the
    // order of 20 the last row reaches 177 over 4.
    EXPECT_EQ(arbol, (QStringList{
                         QStringLiteral("Doc. : Cotización|||||||||"),
                         QStringLiteral("  Moneda : RD|||||||||"),
                         QStringLiteral("    05/05/2024|301|REF|P1|Arroz|3|20.00|2.00|1.00|20.00"),
                         QStringLiteral("    |1||||||2.00|1.00|20.00"),
                         QStringLiteral("  |1||||||2.00|1.00|20.00"),
                         QStringLiteral("Doc. : Factura|||||||||"),
                         QStringLiteral("  Moneda : RD|||||||||"),
                         QStringLiteral("    09/05/2024|102|REF|P1|Arroz|3|50.00|2.00|1.00|50.00"),
                         QStringLiteral("    03/05/2024|101|REF|P1|Arroz|3|100.00|2.00|1.00|100.00"),
                         QStringLiteral("    |2||||||4.00|2.00|150.00"),
                         QStringLiteral("  Moneda : US|||||||||"),
                         QStringLiteral("    11/05/2024|104|REF|P1|Arroz|3|7.00|2.00|1.00|7.00"),
                         QStringLiteral("    |1||||||2.00|1.00|7.00"),
                         QStringLiteral("  |3||||||6.00|3.00|157.00"),
                         QStringLiteral("|4||||||8.00|4.00|177.00"),
                     }));
}
