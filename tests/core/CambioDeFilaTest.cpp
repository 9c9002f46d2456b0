// Rows written back by the windows that read them, where a column was stored NULL (an upgraded
// database, another program): the change is saved, and one another workstation made since the read
// is still refused.
#include "CambioDeFila.h"
#include "ColoresPorDocumento.h"
#include "ConDataModule.h"
#include "CopiasDeImpresion.h"
#include "ListaDeTareas.h"

#include <functional>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Uses ConDataModule as it is; the class only gives these tests a suite of their own.
class FilaLeida : public ConDataModule {};

// Each caller of the row update, with its column stored NULL: the task's promised date and its
// tick, a document colour's tick, a print copy's count.
TEST_P(FilaLeida, UnaColumnaNulaSeCambiaYLaCambiadaPorOtraEstacionSeRechaza) {
    // This second connection plays the other workstation. It is dereferenced in the loop below, so
    // the test stops here without it.
    const auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    ListaDeTareas tareas(vm());
    // Nothing was read before for a new task, so the second argument is empty. Later saves pass
    // the row as it was read.
    const auto id = tareas.grabar(ListaDeTareas::nueva(QStringLiteral("Admin"), QDateTime(QDate(2026, 3, 1), {})), {});
    ASSERT_TRUE(id);
    // Emptied first so that type 4 can be inserted with known values, whatever rows the table
    // held.
    vm().ejecutar(QStringLiteral("DELETE FROM DocumentosColor"));
    vm().ejecutar(QStringLiteral("INSERT INTO DocumentosColor (IdDocumento, DocumentoNombre, Color) VALUES (4, "
                                 "'Factura', 'clWhite')"));
    CopiasDeImpresion copias(vm(), 1, 1);
    CopiaImpresion nueva;
    nueva.IdDocumento = 4;
    nueva.CopiaNombre = QStringLiteral("Original");
    const int copia = copias.agregar(nueva);
    const QDateTime fecha(QDate(2026, 5, 4), QTime(9, 30));
    const db::Parametros tarea{{"t", *id}};
    // The fields are used in a fixed order: vaciar stores the NULL, leer reads the row and
    // prepares the save, otraEstacion may then change the row, and grabado tells from a fresh read
    // whether the save took effect.
    struct Caso {
        const char *nombre;
        // Where the save also changes a second column, vaciar resets that one too; otherwise the
        // text or colour saved in the first pass would look like a save in the second.
        const char *vaciar, *otraEstacion;
        db::Parametros parametros;
        // Reads the row and changes it; what it returns saves the change.
        std::function<std::function<bool()>()> leer;
        std::function<bool()> grabado;
    };
    const std::vector<Caso> casos{
        {"fecha comprometida de la tarea", "UPDATE ListaDeTareas SET FechaComprometida = NULL WHERE IdTarea = :t",
         "UPDATE ListaDeTareas SET FechaComprometida = CURRENT_TIMESTAMP WHERE IdTarea = :t", tarea,
         [&]() -> std::function<bool()> {
             // The row as read is kept apart from the changed copy, because the save needs both.
             // The returned function captures them by value, since these locals are gone by the
             // time it runs.
             const Tarea leida = *tareas.leerTarea(*id);
             Tarea t = leida;
             t.FechaComprometida = fecha;
             return [&, leida, t] { return tareas.grabar(t, leida).has_value(); };
         },
         [&] { return tareas.leerTarea(*id)->FechaComprometida == fecha; }},
        {"tarea realizada", "UPDATE ListaDeTareas SET Realizada = NULL, Tarea = 'Pendiente' WHERE IdTarea = :t",
         "UPDATE ListaDeTareas SET Realizada = 1 WHERE IdTarea = :t", tarea,
         [&]() -> std::function<bool()> {
             // The other workstation sets Realizada to the same value as this change, and the save
             // must still be refused, because the row read held NULL. The tick would then look the
             // same either way, so grabado checks the text instead.
             const Tarea leida = *tareas.leerTarea(*id);
             Tarea t = leida;
             t.Realizada = true;
             t.Texto = QStringLiteral("Llamar");
             return [&, leida, t] { return tareas.grabar(t, leida).has_value(); };
         },
         [&] { return tareas.leerTarea(*id)->Texto == u"Llamar"; }},
        {"color activo",
         "UPDATE DocumentosColor SET Activo = NULL, Color = 'clWhite' WHERE IdDocumento = 4",
         "UPDATE DocumentosColor SET Activo = 1 WHERE IdDocumento = 4",
         {},
         [&]() -> std::function<bool()> {
             // As with the task's tick, both sides set Activo to 1, so the colour is what shows
             // whose change was stored.
             const ColorDeDocumento leida = *leerColorDeDocumento(vm(), 4);
             ColorDeDocumento f = leida;
             f.Activo = true;
             f.Color = QStringLiteral("clRed");
             return [&, leida, f] { return grabarColorDeDocumento(vm(), leida, f); };
         },
         [&] { return leerColorDeDocumento(vm(), 4)->Color == u"clRed"; }},
        {"cantidad de copias",
         "UPDATE DocumentosImpresiones SET Cantidad = NULL WHERE IdImpresion = :i",
         "UPDATE DocumentosImpresiones SET Cantidad = 3 WHERE IdImpresion = :i",
         {{"i", copia}},
         [&]() -> std::function<bool()> {
             // Here the two sides write different counts, 2 against 3, so the count itself tells
             // them apart.
             const CopiaImpresion leida = copias.copias(4).front();
             CopiaImpresion c = leida;
             c.Cantidad = 2;
             return [&, leida, c] { return copias.modificar(leida, c); };
         },
         [&] { return copias.copias(4).front().Cantidad == 2; }},
    };
    for (const Caso &c : casos)
        for (const bool cambiada : {false, true}) {
            // Names the case and the pass in a failure message, as the same checks run twice for
            // each case.
            SCOPED_TRACE(std::string(c.nombre) + (cambiada ? ", cambiada por otra estación" : ""));
            vm().ejecutar(QString::fromLatin1(c.vaciar), c.parametros);
            // Must follow the UPDATE that stores the NULL and precede the other workstation's
            // change, so that the row in hand is out of date when that change is made.
            const std::function<bool()> grabar = c.leer();
            // Another workstation's change lands between the read and the save.
            if (cambiada) otra->ejecutar(QString::fromLatin1(c.otraEstacion), c.parametros);
            // The save's answer and the stored row are checked separately: a refused save must
            // return false and also leave its change unwritten.
            EXPECT_EQ(grabar(), !cambiada);
            EXPECT_EQ(c.grabado(), !cambiada);
        }
}

} // namespace

VELMAR_EN_AMBOS_MOTORES(FilaLeida);
