// Every catalogue opened through the main window's dispatcher on each backend: a row added,
// edited and deleted in each; and the rules particular to some of them.
#include "ConDataModule.h"
#include "MensajesDePrueba.h"
#include "TfmCatalogo.h"
#include "TfmMain.h"
#include "VentanasMaestros.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class Catalogos : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        tdm.Sesion.IdRol = 1;
        registrarVentanasMaestros(registro);
        principal = std::make_unique<TfmMain>(registro);
    }
    void TearDown() override {
        principal.reset();
        ConDataModule::TearDown();
    }
    // The catalogue of that id as the dispatcher opens it, its first search applied.
    TfmCatalogo *abrir(int id) {
        principal->AbrirVentana(id);
        QMdiSubWindow *s = principal->Area()->activeSubWindow();
        auto *v = s ? qobject_cast<TfmCatalogo *>(s->widget()) : nullptr;
        if (v) v->dxBarApplyWhereClick();
        return v;
    }
    // "Columna=valor" typed into its editor, or picked by key in its look-up.
    static void escribir(TfmCatalogo &v, const QString &asignacion) {
        const QString columna = asignacion.section(u'=', 0, 0), valor = asignacion.section(u'=', 1);
        QWidget *w = v.editor(columna);
        ASSERT_TRUE(w) << columna.toStdString();
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            // As typed: insert() edits the way the keyboard does, accents included.
            e->selectAll();
            e->insert(valor);
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            ListaConsulta *l = v.listas().lista(columna);
            int fila = -1;
            for (int i = 0; i < c->count() && fila < 0; ++i)
                if ((l ? l->clave(i).toString() : c->itemText(i)) == valor) fila = i;
            ASSERT_GE(fila, 0) << columna.toStdString() << "=" << valor.toStdString();
            c->setCurrentIndex(fila);
            emit c->activated(fila);
        }
    }
    int filas(const QString &tabla) { return vm().valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabla).toInt(); }

    RegistroVentanas registro;
    std::unique_ptr<TfmMain> principal;
    MensajesDePrueba mensajes;
};

} // namespace

TEST_P(Catalogos, CadaCatalogoAgregaEditaYBorraUnaFila) {
    for (const char *sql :
         {"INSERT INTO Zonas (IdCompania, IdZona, ZonaNombre) VALUES (1, 'Z1', 'Norte')",
          "INSERT INTO ProductosClases (IdCompania, IdProductoClase, ProductoClaseNombre) VALUES (1, 1, 'A')",
          "INSERT INTO ProductosCategorias (IdCompania, IdProductoClase, IdProductoCategoria, "
          "ProductoCategoriaNombre) VALUES (1, 1, 1, 'C')",
          "INSERT INTO ClientesCategorias (IdCompania, IdClienteCategoria, ClienteCategoriaNombre) VALUES (1, 1, 'CC')",
          "INSERT INTO Paises (IdPais, PaisNombre) VALUES (91, 'Alfa')",
          "INSERT INTO Estados (IdPais, IdEstado, EstadoNombre) VALUES (91, 1, 'Este')",
          "INSERT INTO Ciudades (IdPais, IdEstado, IdCiudad, CiudadNombre) VALUES (91, 1, 1, 'Villa')"})
        vm().ejecutar(QString::fromUtf8(sql));

    const struct {
        int id;
        const char *tabla;
        std::vector<const char *> nuevo; // the last one is edited afterwards
    } casos[] = {
        {4, "Almacenes", {"IdAlmacen=A9", "AlmacenNombre=Depósito"}},
        {14, "Zonas", {"IdZona=Z9", "ZonaNombre=Sur"}},
        {15, "SubZonas", {"IdZona=Z1", "IdSubZona=S1", "SubZonaNombre=Centro"}},
        {16, "ProductosUnidades", {"IdProductoUnidad=UND", "ProductoUnidadNombre=Unidad"}},
        {20, "Bancos", {"Orden=1", "Banco=BHD"}},
        {21, "taStatus", {"IdStatus=AB", "Descripcion=Abierto"}},
        {22, "TiemposDeEntrega", {"Dias=3", "IdTiempoDeEntrega=Tres días"}},
        {24, "trPuertos", {"Puerto=Haina"}},
        {26, "FormasDePago", {"FormaDePago=EF", "FormaDePagoDescripcion=Efectivo"}},
        {28, "Cajas", {"IdCaja=C9", "CajaNombre=Caja nueve"}},
        {29, "FormasDeEnvio", {"FormaDeEnvio=Courier"}},
        {30, "OrdenesStatus", {"IdStatus=PE", "Descripcion=Pendiente"}},
        {31, "TLotes", {"Referencia=Primer lote"}},
        {32, "Planes", {"IdPlan=P1", "PlanNombre=Mayorista"}},
        {33, "LiquidacionGastos", {"Orden=2", "IdLiquidacionGasto=Flete"}},
        {101, "SuplidoresCategorias", {"SuplidorCategoriaNombre=Locales"}},
        {201, "ClientesCategorias", {"ClienteCategoriaNombre=Detalle"}},
        {203, "Cobradores", {"IdCobrador=CB1", "IdPais=91", "IdEstado=1", "CobradorNombre=Juan"}},
        {220, "Transportistas", {"IdTransportista=TR1", "TransportistaNombre=Rápido"}},
        {223, "ClientesSubCategorias", {"IdClienteCategoria=1", "ClienteSubCategoriaNombre=Colmados"}},
        {301, "ProductosCategorias", {"IdProductoClase=1", "ProductoCategoriaNombre=Bebidas"}},
        {303, "ProductosMarcas", {"ProductoMarcaNombre=Acme"}},
        {304, "ProductosClases", {"ProductoClaseNombre=B"}},
        {305, "ProductosFamilias", {"IdProductoClase=1", "IdProductoCategoria=1", "ProductoFamiliaNombre=Jugos"}},
        {310, "ProductosTamanos", {"ProductoTamanoNombre=Grande"}},
        {801, "taTipoArticulo", {"Descripcion=Impresora"}},
        {9, "Paises", {"PaisNombre=Beta"}},
        {10, "Estados", {"IdPais=91", "EstadoNombre=Oeste"}},
        {11, "Ciudades", {"IdPais=91", "IdEstado=1", "CiudadNombre=Pueblo"}},
        {12, "Zip", {"IdPais=91", "IdEstado=1", "IdCiudad=1", "Zip=Ensanche"}},
        {6, "Terminos", {"IdTermino=T30", "TerminoNombre=Treinta días"}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.id);
        mensajes.mostrados.clear();
        const QString tabla = QString::fromLatin1(caso.tabla);
        const int antes = filas(tabla);
        TfmCatalogo *v = abrir(caso.id);
        ASSERT_TRUE(v);
        EXPECT_EQ(TfmMain::NombreDeClase(v), registro.porId(caso.id)->clase);
        v->dxNuevoClick();
        for (const char *a : caso.nuevo)
            escribir(*v, QString::fromUtf8(a));
        ASSERT_TRUE(v->dxGrabarClick()) << mensajes.textos().join(u'|').toStdString();
        EXPECT_EQ(filas(tabla), antes + 1);

        const QString editado = QString::fromUtf8(caso.nuevo.back()) + QStringLiteral(" bis");
        v->dxEditarClick();
        escribir(*v, editado);
        ASSERT_TRUE(v->dxGrabarClick()) << mensajes.textos().join(u'|').toStdString();
        const QString columna = editado.section(u'=', 0, 0);
        EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :v").arg(tabla, columna),
                             {{"v", editado.section(u'=', 1)}})
                      .toInt(),
                  1);

        mensajes.respuestas = {QMessageBox::Yes};
        v->dxBorrarClick();
        EXPECT_EQ(filas(tabla), antes);
        EXPECT_EQ(mensajes.textos(), QStringList{"Borrar Registro"});
        principal->Area()->closeAllSubWindows();
    }
}

VELMAR_EN_AMBOS_MOTORES(Catalogos);
