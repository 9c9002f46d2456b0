// Quotation copies of the mass e-mail: consecutive numbers by the type's step, new ids, the
// customer's contact block and the template's lines; a failed copy takes no number.
#include "CotizacionesMasivas.h"
#include "ConDataModule.h"

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Seeds one document type, one template with two lines and three customers, so that the copies
// have known numbers and contents.
class Cotizaciones : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        // A return or a fatal failure inside the base SetUp() does not stop this one, so without
        // the check the inserts would run with no database ready.
        if (IsSkipped() || HasFatalFailure()) return;
        // The last number used is 10 and the step is 2, so the first copy gets 12, which the mask
        // turns into "COT-0012".
        vm().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 10, Inc = 2, Mascarilla = 'COT-####' WHERE "
                                     "IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 16"));
        vm().ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Numero, "
                                     "strNumero, IdContacto, ContactoNombre, Referencia, IdMoneda) VALUES (1, 1, 16, "
                                     "500, 3, 'COT-0003', 'PLANT', 'Plantilla', 'Oferta de mayo', 'RD')"));
        for (int linea : {900, 901})
            vm().ejecutar(QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                         "IdOrdenDetalle, ProductoNombre) VALUES (1, 1, 16, 500, :l, :n)"),
                          {{"l", linea}, {"n", QStringLiteral("Producto %1").arg(linea)}});
        for (const char *c : {"C1", "C2", "C3"})
            vm().ejecutar(
                QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Telefono1, "
                               "Email, Direccion) VALUES (1, :c, :n, '809-555-0101', :e, 'Calle Duarte')"),
                {{"c", c}, {"n", QStringLiteral("Cliente %1").arg(c)}, {"e", QStringLiteral("%1@x.do").arg(c)}});
    }
    // The last number taken by the type, read from the table so that it shows what the service
    // really stored.
    int numeroDelTipo() {
        return vm()
            .valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                  "IdDocumento = 16"))
            .toInt();
    }
};

TEST_P(Cotizaciones, TresClientesTresCotizacionesConNumerosDelServicio) {
    CotizacionesMasivas masivas(vm(), tdm.Sesion);
    QList<int> ids;
    for (const char *c : {"C1", "C2", "C3"})
        ids << masivas.crearCopia(500, QString::fromLatin1(c)).IdOrden;
    // Ids advance by one while the numbers advance by the type's step; the two counters are
    // separate.
    EXPECT_EQ(ids[1], ids[0] + 1);
    EXPECT_EQ(ids[2], ids[1] + 1);

    QStringList filas;
    QSqlQuery q = vm().ejecutar(QStringLiteral(
        "SELECT IdOrden, Numero, strNumero, IdContacto, ContactoNombre, ContactoTelefono1, ContactoEmail, "
        "ContactoDireccion, Referencia, IdMoneda, Fecha FROM Ordenes WHERE IdOrden <> 500 ORDER BY IdOrden"));
    while (q.next()) {
        QStringList f;
        // Starts at 1 to leave out IdOrden, which depends on the database's own counter. Column
        // 10, the date, depends on the day of the run, so it is only required to be filled.
        for (int i = 1; i < 10; ++i)
            f << q.value(i).toString();
        filas << f.join(u'|');
        EXPECT_FALSE(q.value(10).isNull());
    }
    // The contact columns come from the customer, while the reference and the currency are the
    // template's. The numbers run 12, 14 and 16 from 10 in steps of 2.
    EXPECT_EQ(filas, QStringList({
                         "12|COT-0012|C1|Cliente C1|809-555-0101|C1@x.do|Calle Duarte|Oferta de mayo|RD",
                         "14|COT-0014|C2|Cliente C2|809-555-0101|C2@x.do|Calle Duarte|Oferta de mayo|RD",
                         "16|COT-0016|C3|Cliente C3|809-555-0101|C3@x.do|Calle Duarte|Oferta de mayo|RD",
                     }));
    EXPECT_EQ(numeroDelTipo(), 16);
    for (int id : ids) {
        QStringList lineas;
        QSqlQuery l = vm().ejecutar(QStringLiteral("SELECT ProductoNombre FROM OrdenesDetalle WHERE IdOrden = :o "
                                                   "ORDER BY IdOrdenDetalle"),
                                    {{"o", id}});
        while (l.next())
            lineas << l.value(0).toString();
        EXPECT_EQ(lineas, QStringList({"Producto 900", "Producto 901"}));
    }
    // Two template lines plus two for each of three copies make 8. Counting distinct ids proves
    // that no copied line kept the id of its original.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(DISTINCT IdOrdenDetalle) FROM OrdenesDetalle")).toInt(), 8);
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT ContactoNombre FROM Ordenes WHERE IdOrden = 500")).toString(),
              QStringLiteral("Plantilla"));
}

// Both counters must look as if the failed copies had never been tried, or the customer's
// numbering would show gaps.
TEST_P(Cotizaciones, UnaCopiaQueFallaNoTomaNumeroNiId) {
    vm().ejecutar(QStringLiteral("INSERT INTO Companias (IdCompania, CompaniaNombre) VALUES (2, 'Otra')"));
    vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (2, 'C9', 'X')"));
    const auto ultimoId = [&] {
        return vm()
            .valor(QStringLiteral("SELECT IdOrden FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1"))
            .toInt();
    };
    // Taken before the failures, because the starting value belongs to the base contents and is
    // not set here.
    const int antes = ultimoId();
    CotizacionesMasivas masivas(vm(), tdm.Sesion);
    // Two ways to fail: customer C9 exists only in company 2, and there is no template 501.
    for (const auto &[plantilla, cliente] : {std::pair{500, "C9"}, std::pair{501, "C1"}})
        EXPECT_THROW(masivas.crearCopia(plantilla, QString::fromLatin1(cliente)), db::ErrorBaseDatos);
    EXPECT_EQ(numeroDelTipo(), 10);
    EXPECT_EQ(ultimoId(), antes);
    // The next good copy takes exactly the id and the number the failed ones could have used:
    // antes + 1, and 12 from 10 plus 2.
    const int id = masivas.crearCopia(500, QStringLiteral("C1")).IdOrden;
    EXPECT_EQ(id, antes + 1);
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT Numero FROM Ordenes WHERE IdOrden = :o"), {{"o", id}}).toInt(), 12);
}

} // namespace

VELMAR_EN_AMBOS_MOTORES(Cotizaciones);
