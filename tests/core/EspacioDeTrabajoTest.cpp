/*
 * Exercises favourites, the shared task list and their windows and dialogs against a real
 * database, and checks that a save does not overwrite what another connection wrote. The fixture's
 * helpers store tasks and flatten stored rows into strings, so a test can compare the resulting
 * state in one line. Tests that open windows first set the session user, which the windows read
 * from the shared data module, and then drive actions, tree items and buttons directly. Dialogs
 * and messages go through MensajesDePrueba: its callback plays the user inside a dialog, its queue
 * holds the answers to questions, and its log shows what was asked. Most tests are parameterized
 * and run through the suite's instantiation near the end; the mail test stands alone and needs no
 * database.
 */
#include "CambioDeFila.h"
#include "ColoresPorDocumento.h"
#include "ConDataModule.h"
#include "CopiasDeImpresion.h"
#include "ListaDeTareas.h"
#include "MensajesDePrueba.h"
#include "MisFavoritos.h"
#include "TfmDlgMisFavoritos.h"
#include "TfmDlgTarea.h"
#include "TfmInbox.h"
#include "TfmListaDeTareas.h"
#include "TfmMisFavoritos.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <gtest/gtest.h>

using namespace velmar;

namespace {
class EspacioDeTrabajo_ : public pruebas::ConDataModule {
protected:
    // Joins the fields of a favourite as type, parent, id, description and link, so an empty link
    // leaves a trailing "|". Sorting makes the comparison independent of the order in which the
    // rows are read, and puts the "G" group rows before the "V" entries.
    QStringList favoritos(const QString &usuario) {
        QStringList r;
        for (const Favorito &f : MisFavoritos(vm()).leer(usuario))
            r << QStringList{f.Tipo, f.IdPadre, f.IdVentana, f.Descripcion, f.Link}.join('|');
        r.sort();
        return r;
    }
    // The text is built from author and assignee ("luis para ana"), so a test recognises a task in
    // a listing without knowing its id. The date is fixed to keep the defaults derived from it
    // predictable.
    int tarea(const QString &autor, const QString &para, bool realizada) {
        Tarea t = ListaDeTareas::nueva(autor, QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        t.Texto = autor + QStringLiteral(" para ") + para;
        t.AsignadaA = para;
        t.Realizada = realizada;
        return *ListaDeTareas(vm()).grabar(t);
    }
    // Unlike favoritos(), this keeps the order that leer() returns, so an expected list with
    // several tasks also checks that order.
    QStringList textos(bool historico, const QString &usuario, bool verTodas) {
        QStringList r;
        for (const Tarea &t : ListaDeTareas(vm()).leer(historico, usuario, verTodas))
            r << t.Texto;
        return r;
    }
};
} // namespace

// Four marks for "ana" leave five rows: two groups and three entries, because the second mark of
// 101 replaces the description instead of adding a row. Under "Links" the last argument lands in
// the link field and "Banco" serves as both id and description. The mark made for "luis" must not
// show up in her list.
TEST_P(EspacioDeTrabajo_, MarcarDosVecesGuardaUnaFilaYLaPrimeraDelGrupoAgregaElGrupo) {
    MisFavoritos mf(vm());
    EXPECT_TRUE(mf.marcar("ana", "Maestros", "101", "Clientes"));
    EXPECT_TRUE(mf.marcar("ana", "Maestros", "101", "Clientes (nuevo)"));
    EXPECT_TRUE(mf.marcar("ana", "Maestros", "102", "Productos"));
    EXPECT_TRUE(mf.marcar("ana", "Links", "Banco", "http://banco.do"));
    EXPECT_TRUE(mf.marcar("luis", "Maestros", "101", "Clientes"));
    EXPECT_EQ(favoritos("ana"), (QStringList{"G|Links|Links|Links|Links", "G|Maestros|Maestros|Maestros|",
                                             "V|Links|Banco|Banco|http://banco.do", "V|Maestros|101|Clientes (nuevo)|",
                                             "V|Maestros|102|Productos|"}));
    // An id spelled like the group leaves the group row a group row.
    EXPECT_TRUE(mf.marcar("ana", "Otros", "Otros", "Otros"));
    EXPECT_TRUE(favoritos("ana").contains("G|Otros|Otros|Otros|"));
}

// Id "0" is refused before anything is written, so not even the group row appears. Deleting by the
// group's own name returns false, and the group stays after its last entry goes.
TEST_P(EspacioDeTrabajo_, ElIdCeroNoGuardaNadaYBorrarDejaLosGrupos) {
    MisFavoritos mf(vm());
    EXPECT_FALSE(mf.marcar("ana", "Maestros", "0", "Nada"));
    EXPECT_TRUE(favoritos("ana").isEmpty());
    mf.marcar("ana", "Maestros", "101", "Clientes");
    EXPECT_FALSE(mf.eliminar("ana", "Maestros", "Maestros"));
    EXPECT_TRUE(mf.eliminar("ana", "Maestros", "101"));
    EXPECT_EQ(favoritos("ana"), QStringList{"G|Maestros|Maestros|Maestros|"});
}

TEST_P(EspacioDeTrabajo_, SinVerTodasSoloLasPropiasLasAsignadasYLasDeTodos) {
    tarea("ana", "ana", false);
    tarea("luis", "ana", false);
    tarea("luis", "<Todos>", false);
    tarea("luis", "luis", false);
    tarea("pedro", "luis", false);
    EXPECT_EQ(textos(false, "ana", false), (QStringList{"ana para ana", "luis para ana", "luis para <Todos>"}));
    EXPECT_EQ(textos(false, "ana", true).size(), 5);
    EXPECT_TRUE(textos(true, "ana", true).isEmpty());
    // Status, priority and due date were not set by the helper, so they show what
    // ListaDeTareas::nueva fills in and that it survives the save. The due date equals the moment
    // passed to nueva.
    const auto nuevas = ListaDeTareas(vm()).leer(false, "ana", false);
    EXPECT_EQ(nuevas[0].Estatus, QStringLiteral("En Proceso"));
    EXPECT_EQ(nuevas[0].Prioridad, QStringLiteral("Normal"));
    EXPECT_EQ(nuevas[0].FechaComprometida, QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
}

// enviarAHistorico answers with the reason for refusing, or with an empty string once the task has
// moved. The two refusals are tried separately: the author with an unfinished task, then the
// assignee with a finished one.
TEST_P(EspacioDeTrabajo_, SoloElAutorEnviaAlHistoricoYSoloSiEstaRealizada) {
    ListaDeTareas lt(vm());
    const int pendiente = tarea("ana", "luis", false);
    const int hecha = tarea("ana", "luis", true);
    EXPECT_EQ(lt.enviarAHistorico(pendiente, "ana"), QStringLiteral("Esta tarea no esta realizada"));
    EXPECT_EQ(lt.enviarAHistorico(hecha, "luis"), QStringLiteral("Solo el usuario ana puede eliminar esta tarea."));
    // Read as "luis", the assignee, who would see the task in the history if the refused call had
    // moved it anyway.
    EXPECT_EQ(textos(true, "luis", false).size(), 0);
    EXPECT_EQ(lt.enviarAHistorico(hecha, "ana"), QString());
    EXPECT_EQ(textos(true, "luis", false), QStringList{"ana para luis"});
    // Marking the pending task as done removes the one obstacle it had, so the same call by the
    // same author now succeeds and the active list ends up empty.
    lt.marcarRealizada(pendiente, true);
    EXPECT_EQ(lt.enviarAHistorico(pendiente, "ana"), QString());
    EXPECT_TRUE(textos(false, "ana", true).isEmpty());
}

TEST_P(EspacioDeTrabajo_, LaListaMuestraLasDelUsuarioYRehusaEnviarLaNoRealizada) {
    pruebas::MensajesDePrueba mensajes;
    // The user and the tasks have to be in place before the window is built, because the test
    // reads the tree straight after construction without asking for a refresh.
    tdm.Sesion.Usuario = QStringLiteral("ana");
    tarea("ana", "ana", false);
    tarea("luis", "<Todos>", true);
    tarea("luis", "luis", false);
    TfmListaDeTareas lista(tdm);
    QStringList vistas;
    // Tasks hang below grouping rows, so the leaves are the tasks; column 1 holds their text. The
    // task from "luis" to himself must be absent.
    for (QTreeWidgetItemIterator it(lista.grProceso); *it; ++it)
        if ((*it)->childCount() == 0) vistas << (*it)->text(1);
    EXPECT_EQ(vistas, (QStringList{"ana para ana", "luis para <Todos>"}));
    // The interval is in milliseconds, so 50 seconds. The test calls the timer's handler itself
    // further down instead of waiting for it.
    EXPECT_EQ(lista.tRefrescar.interval(), 50000);

    // The NoChildren flag skips the grouping rows and stops at the first leaf, which is "ana para
    // ana", the first task stored and therefore id 1 below.
    QTreeWidgetItem *propia = *QTreeWidgetItemIterator(lista.grProceso, QTreeWidgetItemIterator::NoChildren);
    lista.grProceso->setCurrentItem(propia);
    lista.acEnviarAHistoricoClick();
    EXPECT_EQ(mensajes.textos(), QStringList{"Esta tarea no esta realizada"});
    // Ticking saves at once; the refresh keeps the row in front and the history takes it.
    propia->setCheckState(0, Qt::Checked);
    lista.tRefrescarTimer();
    EXPECT_EQ(TfmListaDeTareas::IdActual(lista.grProceso), 1);
    lista.acEnviarAHistoricoClick();
    // The count is still 1, the refusal from before the tick, so the second attempt raised no new
    // message.
    EXPECT_EQ(mensajes.textos().size(), 1);
    lista.pcTareas->setCurrentIndex(1);
    EXPECT_EQ(lista.grHistorico->topLevelItemCount(), 1);
}

TEST_P(EspacioDeTrabajo_, ElDialogoDeFavoritosGrabaYConElIdCeroNoSeMuestra) {
    pruebas::MensajesDePrueba mensajes;
    tdm.Sesion.Usuario = QStringLiteral("ana");
    int mostrados = 0;
    QString etiqueta;
    // Starts as true so that the EXPECT_FALSE below can pass only if the callback really ran and
    // found the field disabled.
    bool codigoHabilitado = true;
    // Stands in for the user while the dialog would be open: it notes what is displayed, presses
    // the save button and hands back the resulting code. The cast holds because this test opens no
    // other kind of dialog.
    mensajes.alEjecutar = [&](QDialog &d) {
        ++mostrados;
        auto &dlg = static_cast<TfmDlgMisFavoritos &>(d);
        etiqueta = dlg.lbDescripcion->text();
        codigoHabilitado = dlg.edIdVentana->isEnabled();
        dlg.btGrabar->click();
        return dlg.result();
    };
    TfmDlgMisFavoritos(tdm).Mostrar("Maestros", "0", "Nada");
    EXPECT_EQ(mostrados, 0);
    EXPECT_TRUE(favoritos("ana").isEmpty());
    // With an id supplied, the id field is locked and the fourth stored field is a description.
    // Repeating the call below must leave the same two rows, one group and one entry.
    TfmDlgMisFavoritos(tdm).Mostrar("Maestros", "200", "Clientes");
    EXPECT_EQ(etiqueta, QStringLiteral("Descripción:"));
    EXPECT_FALSE(codigoHabilitado);
    TfmDlgMisFavoritos(tdm).Mostrar("Maestros", "200", "Clientes");
    EXPECT_EQ(favoritos("ana"), (QStringList{"G|Maestros|Maestros|Maestros|", "V|Maestros|200|Clientes|"}));
    // A link comes without an id, so the field is open for typing and the label changes to match
    // what the text now means.
    TfmDlgMisFavoritos(tdm).Mostrar("Links", "", "http://");
    EXPECT_EQ(etiqueta, QStringLiteral("Link:"));
    EXPECT_TRUE(codigoHabilitado);
}

TEST(Inbox, NuevoAbreUnMensajeEnElProgramaDeCorreo) {
    TfmInbox inbox;
    QUrl abierta;
    // Replacing the opener keeps the test from launching a real mail program. Returning true
    // reports the address as opened.
    inbox.abrirUrl = [&](const QUrl &u) {
        abierta = u;
        return true;
    };
    inbox.findChild<QAction *>(QStringLiteral("acNuevo"))->trigger();
    EXPECT_EQ(abierta, QUrl(QStringLiteral("mailto:")));
}

TEST_P(EspacioDeTrabajo_, FavoritosAbreVentanasYLinksYBorraSoloEntradas) {
    pruebas::MensajesDePrueba mensajes;
    tdm.Sesion.Usuario = QStringLiteral("ana");
    MisFavoritos mf(vm());
    mf.marcar("ana", "Maestros", "200", "Clientes");
    // An id that is not a number can be stored, but it names no window; choosing this entry below
    // must open nothing.
    mf.marcar("ana", "Maestros", "abc", "Sin número");
    mf.marcar("ana", "Links", "Banco", "http://banco.do");
    TfmMisFavoritos ventana(tdm);
    QList<int> abiertas;
    QList<QUrl> urls;
    ventana.abrirVentana = [&](int id) { abiertas << id; };
    ventana.abrirUrl = [&](const QUrl &u) {
        urls << u;
        return true;
    };
    // Selects an item by its exact text at any depth and runs it. The text has to be unique in the
    // tree, hence the size check. ASSERT_EQ leaves only this lambda, not the test, and it compiles
    // here because the lambda returns nothing.
    auto elegir = [&](const QString &texto) {
        const auto items = ventana.tvMF->findItems(texto, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1);
        ventana.tvMF->setCurrentItem(items.first());
        ventana.acEjecutarClick();
    };
    ASSERT_EQ(ventana.tvMF->topLevelItemCount(), 2);
    elegir("Clientes");
    elegir("Sin número");
    elegir("Maestros");
    elegir("Banco");
    // Four choices yield one window and one link: "Clientes" opens 200, "Banco" its address, while
    // the non-numeric id and the group row do nothing. This is checked before the next choices,
    // since elegir() runs the item again and would add a second 200.
    EXPECT_EQ(abiertas, QList<int>{200});
    EXPECT_EQ(urls, QList<QUrl>{QUrl(QStringLiteral("http://banco.do"))});

    elegir("Maestros");
    ventana.acEliminarClick(); // a group row: nothing asked
    elegir("Clientes");
    // The answer is queued before the call because the question is asked and answered inside it.
    // The single logged question then also shows that the attempt on the group row asked nothing.
    mensajes.respuestas.push_back(QMessageBox::Yes);
    ventana.acEliminarClick();
    EXPECT_EQ(mensajes.textos(), QStringList{"Borrar Registro?"});
    EXPECT_FALSE(favoritos("ana").contains("V|Maestros|200|Clientes|"));
    EXPECT_TRUE(favoritos("ana").contains("G|Maestros|Maestros|Maestros|"));
}

TEST_P(EspacioDeTrabajo_, AgregarYDobleClicEditanLaTareaConElDialogo) {
    pruebas::MensajesDePrueba mensajes;
    tdm.Sesion.Usuario = QStringLiteral("ana");
    TfmListaDeTareas lista(tdm);
    // Plays the user adding a task: first checks the defaults (normal priority, the session's
    // user, the server's date), then overwrites text and assignee and saves.
    mensajes.alEjecutar = [&](QDialog &d) {
        auto &dlg = static_cast<TfmDlgTarea &>(d);
        EXPECT_EQ(dlg.cbPrioridad->currentText(), QStringLiteral("Normal"));
        EXPECT_EQ(dlg.cbAsignadaA->currentText(), QStringLiteral("ana"));
        EXPECT_EQ(dlg.edFechaComprometida->date(), tdm.FechaServidor());
        dlg.edTarea->setPlainText(QStringLiteral("Llamar al banco"));
        dlg.cbAsignadaA->setCurrentText(QStringLiteral("<Todos>"));
        dlg.btGrabar->click();
        return dlg.result();
    };
    // The action returns after the callback has finished with the dialog, so the new row can be
    // looked for in the tree right away.
    lista.findChild<QAction *>(QStringLiteral("acAgregar"))->trigger();
    QTreeWidgetItem *fila = *QTreeWidgetItemIterator(lista.grProceso, QTreeWidgetItemIterator::NoChildren);
    ASSERT_TRUE(fila);
    EXPECT_EQ(fila->text(1), QStringLiteral("Llamar al banco"));
    EXPECT_EQ(fila->text(4), QStringLiteral("<Todos>"));

    // The callback has to be replaced before the double click: the first one expects the defaults
    // of a new task, while this one expects the stored text and changes just the priority.
    mensajes.alEjecutar = [&](QDialog &d) {
        auto &dlg = static_cast<TfmDlgTarea &>(d);
        EXPECT_EQ(dlg.edTarea->toPlainText(), QStringLiteral("Llamar al banco"));
        dlg.cbPrioridad->setCurrentText(QStringLiteral("Alta"));
        dlg.btGrabar->click();
        return dlg.result();
    };
    lista.grProceso->setCurrentItem(fila);
    // The signal is emitted by hand with the row already current, so the test does not depend on
    // where the row is painted. The result is read from the database, where the first task has id
    // 1.
    emit lista.grProceso->itemDoubleClicked(fila, 1);
    EXPECT_EQ(ListaDeTareas(vm()).leerTarea(1)->Prioridad, QStringLiteral("Alta"));
}

// A task, a document's colour row and a print copy row read here, changed here in one column, and
// meanwhile changed at another workstation in another column, in the same one, or deleted: the
// save writes only the changed column, and refuses (writing nothing) when the same column changed
// or the row is gone.
TEST_P(EspacioDeTrabajo_, TareasColoresYCopiasSoloEscribenLoCambiadoSiNadieLoCambioAntes) {
    // A second connection to the same database plays the other workstation; its changes reach the
    // rows behind the back of what was read through vm().
    const auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    // One kind of row under test: how to create, read and change it here, what the other
    // workstation does to it, and how it should look afterwards. Statements may name the row with
    // ":id"; those for the colour carry their fixed id 4 in the text.
    struct Tipo {
        const char *nombre;
        // A fresh row read here, with one column changed; its save.
        std::function<std::function<bool()>()> leerYCambiar;
        const char *otraColumna, *mismaColumna, *borrar; // the other workstation's statements
        const char *fila;                                // the row's columns as text
        // After a change in another column both changes are present; after a change in the same
        // column the other workstation's value stands alone. For the task these are "Llamar al
        // banco a las diez/1" and "Visitar el banco/0".
        const char *trasOtraColumna, *trasMismaColumna;  // the row afterwards
    };
    // Filled by the lambdas below through their reference captures, so the ids are valid only
    // after leerYCambiar has run for that case.
    int tareaActual = 0, copiaActual = 0;
    const Tipo tipos[] = {
        {"tarea",
         [&] {
             Tarea t = ListaDeTareas::nueva(QStringLiteral("ana"), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
             t.Texto = QStringLiteral("Llamar al banco");
             tareaActual = *ListaDeTareas(vm()).grabar(t);
             const Tarea leida = *ListaDeTareas(vm()).leerTarea(tareaActual);
             // The row as read is captured by value: the returned function runs after this scope
             // has ended, and the save must compare against this earlier reading rather than
             // against what the other workstation has left.
             return [this, leida] {
                 Tarea t = leida;
                 t.Texto = QStringLiteral("Llamar al banco a las diez");
                 return ListaDeTareas(vm()).grabar(t, leida).has_value();
             };
         },
         "UPDATE ListaDeTareas SET Realizada = 1 WHERE IdTarea = :id",
         "UPDATE ListaDeTareas SET Tarea = 'Visitar el banco' WHERE IdTarea = :id",
         "DELETE FROM ListaDeTareas WHERE IdTarea = :id",
         "SELECT Tarea || '/' || CAST(Realizada AS VARCHAR(4)) FROM ListaDeTareas WHERE IdTarea = :id",
         "Llamar al banco a las diez/1", "Visitar el banco/0"},
        {"color",
         [&] {
             // This row uses a fixed id, so whatever the previous case left has to go before it
             // can be inserted again.
             vm().ejecutar(QStringLiteral("DELETE FROM DocumentosColor WHERE IdDocumento = 4"));
             vm().ejecutar(QStringLiteral("INSERT INTO DocumentosColor (IdDocumento, DocumentoNombre, Color, Activo) "
                                          "VALUES (4, 'Factura', 'clWhite', 0)"));
             ColorDeDocumento leida;
             for (const ColorDeDocumento &c : leerColoresDeDocumentos(vm()))
                 if (c.IdDocumento == 4) leida = c;
             return [this, leida] {
                 ColorDeDocumento c = leida;
                 c.Color = QStringLiteral("clYellow");
                 return grabarColorDeDocumento(vm(), leida, c);
             };
         },
         "UPDATE DocumentosColor SET Activo = 1 WHERE IdDocumento = 4",
         "UPDATE DocumentosColor SET Color = 'clBlue' WHERE IdDocumento = 4",
         "DELETE FROM DocumentosColor WHERE IdDocumento = 4",
         "SELECT Color || '/' || CAST(Activo AS VARCHAR(4)) FROM DocumentosColor WHERE IdDocumento = 4", "clYellow/1",
         "clBlue/0"},
        {"copia",
         [&] {
             CopiasDeImpresion copias(vm(), 1, 1);
             CopiaImpresion c;
             c.IdDocumento = 4;
             c.CopiaNombre = QStringLiteral("Cliente");
             c.Impresora = QStringLiteral("Documentos");
             c.Cantidad = 1;
             copiaActual = copias.agregar(c);
             CopiaImpresion leida;
             for (const CopiaImpresion &x : copias.copias(4))
                 if (x.IdImpresion == copiaActual) leida = x;
             return [this, leida] {
                 CopiaImpresion c = leida;
                 c.Cantidad = 3;
                 return CopiasDeImpresion(vm(), 1, 1).modificar(leida, c);
             };
         },
         "UPDATE DocumentosImpresiones SET Impresora = 'Recibos' WHERE IdImpresion = :id",
         "UPDATE DocumentosImpresiones SET Cantidad = 2 WHERE IdImpresion = :id",
         "DELETE FROM DocumentosImpresiones WHERE IdImpresion = :id",
         "SELECT Impresora || '/' || CAST(Cantidad AS VARCHAR(4)) FROM DocumentosImpresiones WHERE IdImpresion = :id",
         "Recibos/3", "Documentos/2"},
    };
    // Three kinds of row by three cases: 0 changes another column, 1 the same column, 2 deletes
    // the row. The order inside is the point of the test: read here, change over there, then save
    // here.
    for (const Tipo &tipo : tipos)
        for (int caso = 0; caso < 3; ++caso) {
            SCOPED_TRACE(std::string(tipo.nombre) + " " + std::to_string(caso));
            const auto grabar = tipo.leerYCambiar();
            // Has to come after leerYCambiar, which assigns the id. For the colour the value
            // picked is irrelevant, because conId drops it when the statement has no ":id".
            const db::Parametros id{{"id", QByteArray(tipo.nombre) == "tarea" ? tareaActual : copiaActual}};
            const auto conId = [&](const char *sql) {
                const QString texto = QString::fromLatin1(sql);
                return texto.contains(QStringLiteral(":id")) ? id : db::Parametros{};
            };
            const char *sql[] = {tipo.otraColumna, tipo.mismaColumna, tipo.borrar};
            otra->ejecutar(QString::fromLatin1(sql[caso]), conId(sql[caso]));
            EXPECT_EQ(grabar(), caso == 0);
            const QVariant fila = vm().valor(QString::fromLatin1(tipo.fila), conId(tipo.fila));
            // A deleted row must stay deleted: a valid value here would mean that the refused save
            // had created it again.
            if (caso == 2)
                EXPECT_FALSE(fila.isValid()) << fila.toString().toStdString();
            else
                EXPECT_EQ(fila.toString(), QString::fromUtf8(caso == 0 ? tipo.trasOtraColumna : tipo.trasMismaColumna));
        }
}

// The task dialog refused because another workstation changed the task's text stays open with what
// was typed, and says so; a task deleted meanwhile is not reported as saved.
TEST_P(EspacioDeTrabajo_, LaTareaCambiadaEnOtraEstacionNoSeGrabaYElDialogoSigueAbierto) {
    pruebas::MensajesDePrueba mensajes;
    tdm.Sesion.Usuario = QStringLiteral("ana");
    const auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    // Neither statement has a WHERE, so the id need not be known. The task left by the first round
    // is still there in the second and is deleted together with the new one.
    for (const char *sql : {"UPDATE ListaDeTareas SET Tarea = 'Visitar el banco'", "DELETE FROM ListaDeTareas"}) {
        SCOPED_TRACE(sql);
        Tarea t = ListaDeTareas::nueva(QStringLiteral("ana"), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
        t.Texto = QStringLiteral("Llamar al banco");
        const int id = *ListaDeTareas(vm()).grabar(t);
        TfmDlgTarea dlg(tdm);
        // Turns true only inside the callback, so the check after Mostrar also proves that the
        // dialog was reached.
        bool abierto = false;
        // The log is shared by both rounds; without clearing it the second would also see the
        // first one's message.
        mensajes.mostrados.clear();
        mensajes.alEjecutar = [&](QDialog &d) {
            auto &dialogo = static_cast<TfmDlgTarea &>(d);
            dialogo.edTarea->setFocus();
            // Ctrl+End puts the cursor after the stored text, so the typed words are appended and
            // give "Llamar al banco a las diez".
            QTest::keyClick(dialogo.edTarea, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(dialogo.edTarea, QStringLiteral(" a las diez"));
            // Runs after the dialog has loaded the task and before its save button is pressed,
            // which is the moment when the conflict arises.
            otra->ejecutar(QString::fromLatin1(sql));
            QTest::mouseClick(dialogo.btGrabar, Qt::LeftButton);
            abierto = dialogo.result() != QDialog::Accepted;
            EXPECT_EQ(dialogo.edTarea->toPlainText(), QStringLiteral("Llamar al banco a las diez"));
            return int(QDialog::Rejected);
        };
        dlg.Mostrar(false, id);
        EXPECT_TRUE(abierto);
        EXPECT_EQ(mensajes.textos(), QStringList{MensajeRegistroCambiado});
        const QVariant queda =
            vm().valor(QStringLiteral("SELECT Tarea FROM ListaDeTareas WHERE IdTarea = :id"), {{"id", id}});
        // Covers both rounds: after the update the other text remains, and after the delete there
        // is no value, whose string is empty. In neither may the typed text have been stored.
        EXPECT_NE(queda.toString(), QStringLiteral("Llamar al banco a las diez"));
    }
}

// Cases written with TEST_P run only once their suite is instantiated. Googletest applies an
// instantiation to the whole suite, so the test defined below this line runs too.
VELMAR_EN_AMBOS_MOTORES(EspacioDeTrabajo_);

TEST_P(EspacioDeTrabajo_, PanelMuestraUOcultaLaAgrupacionDeLaPaginaYLaListaRecuerdaSuLugar) {
    tdm.Sesion.Usuario = QStringLiteral("ana");
    {
        // The inner scope destroys the first window before the second is built, so a matching
        // position can only come from something kept outside the window.
        TfmListaDeTareas lista(tdm);
        // The window lives on the stack; with this attribute on, closing it would make Qt delete
        // an object that was not allocated with new.
        lista.setAttribute(Qt::WA_DeleteOnClose, false);
        lista.show();
        QAction *panel = lista.findChild<QAction *>(QStringLiteral("acPanel"));
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->text(), QStringLiteral("Panel"));
        EXPECT_TRUE(lista.pnAgrupacionProceso->isVisibleTo(&lista));
        panel->trigger();
        EXPECT_FALSE(lista.pnAgrupacionProceso->isVisibleTo(&lista));
        // The same action works on the page in front: here it hides the history's grouping panel
        // and leaves the first page's panel hidden, as the earlier trigger left it. Back on page
        // 0, the next trigger shows that one again.
        lista.pcTareas->setCurrentIndex(1);
        panel->trigger();
        EXPECT_FALSE(lista.pnAgrupacionHistorico->isVisibleTo(&lista));
        EXPECT_FALSE(lista.pnAgrupacionProceso->isVisibleTo(&lista));
        lista.pcTareas->setCurrentIndex(0);
        panel->trigger();
        EXPECT_TRUE(lista.pnAgrupacionProceso->isVisibleTo(&lista));
        // The geometry has to be set before the close, and it differs on purpose in all four
        // numbers so that a swapped or default value would be noticed.
        lista.setGeometry(40, 50, 520, 470);
        lista.close();
    }
    TfmListaDeTareas otra(tdm);
    otra.setAttribute(Qt::WA_DeleteOnClose, false);
    otra.show();
    EXPECT_EQ(otra.geometry(), QRect(40, 50, 520, 470));
    otra.close();
}
