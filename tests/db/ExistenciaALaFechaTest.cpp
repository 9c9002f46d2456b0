// The stock at the end of a day on both backends: which kinds of document are taken back and with
// which sign, in base units, and the rows that are never listed.
#include "ExistenciaALaFecha.h"
#include "BaseDePrueba.h"
#include "Dialecto.h"
#include "Dinero.h"

#include <QDateTime>

using namespace velmar;
using namespace velmar::db;
using namespace velmar::pruebas;

namespace {

class ExistenciaALaFechaTest : public PruebaConBase {
protected:
    Contenido contenido() const override { return Contenido::Completa; }
    void SetUp() override {
        PruebaConBase::SetUp();
        if (!base_) return;
        cx().ejecutar(QStringLiteral("INSERT INTO Almacenes (IdCompania, IdAlmacen) VALUES (1, '01'), (1, '02')"));
    }
    void producto(const QString &id, int conInventario = 1, int activo = 1) {
        cx().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, ConInventario, "
                                     "Activo) VALUES (1, :p, :p, :i, :a)"),
                      {{"p", id}, {"i", conInventario}, {"a", activo}});
    }
    void existencia(const QString &almacen, const QString &id, double cantidad) {
        cx().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, "
                                     "Existencia) VALUES (1, :a, :p, :e)"),
                      {{"a", almacen}, {"p", id}, {"e", cantidad}});
    }
    int siguiente_ = 0;
    void documento(int tipo, const QString &almacen, const QString &id, double cantidad, int unidad,
                   const QDateTime &fecha, const char *status = "A") {
        ++siguiente_;
        cx().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                     "Numero, Fecha, Status) VALUES (1, 1, :d, :t, :t, :f, :s)"),
                      {{"d", tipo}, {"t", siguiente_}, {"f", fecha}, {"s", status}});
        cx().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                                     "IdTransaccion, IdTransaccionDetalle, IdAlmacen, IdProducto, Cantidad, Unidad) "
                                     "VALUES (1, 1, :d, :t, 1, :a, :p, :q, :u)"),
                      {{"d", tipo}, {"t", siguiente_}, {"a", almacen}, {"p", id}, {"q", cantidad}, {"u", unidad}});
    }
    // "warehouse product" -> stock, as the service gives it.
    std::map<QString, QString> existencias(const QDate &dia) {
        const ExistenciaALaFecha c = existenciaALaFecha(cx().motor(), 1, dia);
        std::map<QString, QString> r;
        QSqlQuery q = cx().ejecutar(c.sql, c.valores);
        while (q.next())
            r[q.value(1).toString() + u' ' + q.value(2).toString()] = Dinero::desdeVariant(q.value(3)).aTexto(2);
        return r;
    }
};

struct CasoALaFecha {
    const char *producto;
    int documento;
    double cantidad;
    int unidad;
    int diasDespues; // 0: on the day itself, late in the afternoon
    const char *status;
    const char *esperado; // stock at the day, from 100 today
};

TEST_P(ExistenciaALaFechaTest, LosDocumentosPosterioresSeDeshacenSegunSuClase) {
    const QDate dia(2008, 3, 5);
    const CasoALaFecha casos[] = {
        {"FAC", 4, 2, 3, 1, "A", "106.00"},  // invoice: taken out, added back in base units
        {"PDV", 27, 1, 1, 9, "A", "101.00"}, // point-of-sale sale
        {"AJS", 18, 1.5, 2, 1, "A", "103.00"}, {"DCO", 22, 1, 1, 1, "A", "101.00"},
        {"REC", 9, 5, 2, 1, "A", "90.00"}, // goods receipt: brought in, taken back out
        {"AJE", 17, 3, 1, 1, "A", "97.00"},    {"DVE", 19, 2, 1, 1, "A", "98.00"},
        {"DIN", 20, 7, 1, 1, "A", "100.00"}, // unsaleable return: never moved stock
        {"SAL", 32, 7, 1, 1, "A", "100.00"}, // warehouse issue: moves the reservation only
        {"HOY", 4, 7, 1, 0, "A", "100.00"},  // on the day itself: part of that day's stock
        {"NUL", 4, 7, 1, 1, "N", "100.00"},  // void
        {"CER", 4, 7, 0, 1, "A", "100.00"},  // a unit still without its factor moved nothing
    };
    for (const CasoALaFecha &c : casos) {
        const QString p = QString::fromLatin1(c.producto);
        producto(p);
        existencia(QStringLiteral("01"), p, 100);
        documento(c.documento, QStringLiteral("01"), p, c.cantidad, c.unidad,
                  QDateTime(dia.addDays(c.diasDespues), QTime(c.diasDespues ? 8 : 23, 59)), c.status);
    }
    // Per warehouse: a sale from 02 is not a sale from 01.
    existencia(QStringLiteral("02"), QStringLiteral("FAC"), 10);
    documento(4, QStringLiteral("02"), QStringLiteral("FAC"), 4, 1, QDateTime(dia.addDays(2), QTime(9, 0)));
    // Never listed: an inactive product, one without stock control, a warehouse that does not exist.
    producto(QStringLiteral("INA"), 1, 0);
    producto(QStringLiteral("SIN"), 0, 1);
    existencia(QStringLiteral("01"), QStringLiteral("INA"), 5);
    existencia(QStringLiteral("01"), QStringLiteral("SIN"), 5);
    existencia(QStringLiteral("09"), QStringLiteral("FAC"), 5);

    std::map<QString, QString> esperado{{QStringLiteral("02 FAC"), QStringLiteral("14.00")}};
    for (const CasoALaFecha &c : casos)
        esperado[QStringLiteral("01 ") + QString::fromLatin1(c.producto)] = QString::fromLatin1(c.esperado);
    EXPECT_EQ(existencias(dia), esperado);
}

// The server's current day is today's stock as it is, whatever is dated later.
TEST_P(ExistenciaALaFechaTest, ElDiaDeHoyNoSeCorrige) {
    const QDate hoy = cx().valor(QStringLiteral("SELECT %1").arg(dialecto(cx().motor()).hoy())).toDate();
    ASSERT_TRUE(hoy.isValid());
    producto(QStringLiteral("FAC"));
    existencia(QStringLiteral("01"), QStringLiteral("FAC"), 100);
    documento(4, QStringLiteral("01"), QStringLiteral("FAC"), 3, 1, QDateTime(hoy.addDays(1), QTime(8, 0)));
    EXPECT_EQ(existencias(hoy), (std::map<QString, QString>{{QStringLiteral("01 FAC"), QStringLiteral("100.00")}}));
    EXPECT_EQ(existencias(hoy.addDays(-1)),
              (std::map<QString, QString>{{QStringLiteral("01 FAC"), QStringLiteral("103.00")}}));
}

VELMAR_EN_AMBOS_MOTORES(ExistenciaALaFechaTest);

} // namespace
