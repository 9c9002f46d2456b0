/*
 * Captures serials for one document line, with each change going to MovimientosSerialesTemp at
 * once and not when the dialog closes. Mostrar stores the line's key and loads the lists; after
 * that Capturar is the one way in and borrar the one way out, whether the user types,
 * double-clicks or uses the arrow buttons. capturados_ and disponibles_ mirror the grids row by
 * row, so a grid row number is also an index into its vector. Mode 1 works without the available
 * list, while any other mode takes serials from it and reloads it after a change.
 */
#include "TfmDlgSeriales.h"

#include "Dialogos.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>

namespace velmar {

namespace {
// Editing is off and sorting is not enabled, so the cells keep the order of the vector they were
// filled from. Agregar and Eliminar rely on that when they use the current row as an index.
QTableWidget *grillaSeriales(QWidget *padre, const char *nombre) {
    auto *g = new QTableWidget(0, 2, padre);
    g->setObjectName(QString::fromLatin1(nombre));
    g->setHorizontalHeaderLabels({QStringLiteral("Serial"), QStringLiteral("Referencia")});
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}
} // namespace

TfmDlgSeriales::TfmDlgSeriales(TDM &tdm, QWidget *padre)
    : QDialog(padre), txtProducto(new QLineEdit(this)), txtPrefijo(new QLineEdit(this)), txtSerial(new QLineEdit(this)),
      txtReferencia(new QLineEdit(this)), lblReferencia(new QLabel(QStringLiteral("Ref.:"), this)),
      dxCapturados(grillaSeriales(this, "dxCapturados")), pnlDisponibles(new QWidget(this)), tdm_(tdm) {
    setWindowTitle(QStringLiteral("Seriales"));
    pintarFondo(*this, tdm.ColorDialogos);
    txtProducto->setObjectName(QStringLiteral("txtProducto"));
    txtProducto->setReadOnly(true);
    txtPrefijo->setObjectName(QStringLiteral("txtPrefijo"));
    txtPrefijo->setMaximumWidth(60);
    txtSerial->setObjectName(QStringLiteral("txtSerial"));
    txtReferencia->setObjectName(QStringLiteral("txtReferencia"));
    // This grid and the two arrow buttons are children of pnlDisponibles, so hiding the panel in
    // mode 1 hides them all together.
    dxDisponibles = grillaSeriales(pnlDisponibles, "dxDisponibles");
    btnAgregar = new QPushButton(QStringLiteral("<--"), pnlDisponibles);
    btnAgregar->setObjectName(QStringLiteral("btnAgregar"));
    btnAgregar->setToolTip(QStringLiteral("Agregar Serial"));
    btnEliminar = new QPushButton(QStringLiteral("-->"), pnlDisponibles);
    btnEliminar->setObjectName(QStringLiteral("btnEliminar"));
    btnEliminar->setToolTip(QStringLiteral("Eliminar Serial"));
    bbAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    bbAceptar->setObjectName(QStringLiteral("bbAceptar"));
    bbCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bbCancelar->setObjectName(QStringLiteral("bbCancelar"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then also press
    // one of them. Enter has to mean "capture this serial" here, since a user may enter many
    // serials in a row.
    for (auto *b : {btnAgregar, btnEliminar, bbAceptar, bbCancelar})
        b->setAutoDefault(false);

    auto *rejilla = new QGridLayout(this);
    rejilla->addWidget(new QLabel(QStringLiteral("Producto:"), this), 0, 0);
    rejilla->addWidget(txtProducto, 0, 1, 1, 2);
    rejilla->addWidget(new QLabel(QStringLiteral("Serial:"), this), 1, 0);
    rejilla->addWidget(txtPrefijo, 1, 1);
    rejilla->addWidget(txtSerial, 1, 2);
    rejilla->addWidget(lblReferencia, 2, 0);
    rejilla->addWidget(txtReferencia, 2, 1, 1, 2);
    rejilla->addWidget(dxCapturados, 3, 0, 1, 3);
    auto *lateral = new QGridLayout(pnlDisponibles);
    lateral->setContentsMargins(0, 0, 0, 0);
    lateral->addWidget(btnAgregar, 0, 0);
    lateral->addWidget(btnEliminar, 1, 0);
    lateral->addWidget(new QLabel(QStringLiteral("Seriales Disponibles"), pnlDisponibles), 0, 1);
    lateral->addWidget(dxDisponibles, 1, 1, 3, 1);
    rejilla->addWidget(pnlDisponibles, 0, 3, 4, 1);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bbAceptar);
    botones->addWidget(bbCancelar);
    rejilla->addLayout(botones, 4, 0, 1, 4);

    connect(txtSerial, &QLineEdit::returnPressed, this, &TfmDlgSeriales::Capturar);
    connect(txtReferencia, &QLineEdit::returnPressed, this, &TfmDlgSeriales::Capturar);
    connect(btnAgregar, &QPushButton::clicked, this, &TfmDlgSeriales::Agregar);
    connect(dxDisponibles, &QTableWidget::cellDoubleClicked, this, &TfmDlgSeriales::Agregar);
    connect(btnEliminar, &QPushButton::clicked, this, &TfmDlgSeriales::Eliminar);
    // In mode 1 a double click does nothing; there a serial is removed by entering it again, which
    // asks first.
    connect(dxCapturados, &QTableWidget::cellDoubleClicked, this, [this] {
        if (modo_ != 1) Eliminar();
    });
    connect(bbAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// The key fields must be set before the lists are loaded, because both queries read them from the
// members. Cantidad is the most serials the line accepts. Captured rows already stored for this
// key are shown again, so a line can be reopened and continued.
int TfmDlgSeriales::Mostrar(int Modo, int IdCompania, int IdSucursal, int IdTransaccion, int IdDocumento,
                            const QString &IdProducto, const QString &Nombre, int Cantidad,
                            std::optional<int> IdGuardado) {
    modo_ = Modo;
    guardado_ = IdGuardado;
    cia_ = IdCompania;
    sucursal_ = IdSucursal;
    transaccion_ = IdTransaccion;
    documento_ = IdDocumento;
    producto_ = IdProducto;
    cantidad_ = Cantidad;
    txtProducto->setText(Nombre);
    // Incoming: only the captured list, the boxes and the buttons.
    pnlDisponibles->setVisible(Modo != 1);
    lblReferencia->setVisible(Modo == 1);
    txtReferencia->setVisible(Modo == 1);
    if (Modo != 1) cargarDisponibles();
    cargarCapturados();
    adjustSize();
    return Mensajes::ejecutar(*this);
}

// Built from the list in memory, so it matches the grid also after the dialog was cancelled. With
// A1 and B2 captured it gives "A1, B2"; with none it gives an empty string.
QString TfmDlgSeriales::ListaDeSeriales() const {
    QStringList s;
    for (const auto &c : capturados_)
        s << c.first;
    return s.join(QStringLiteral(", "));
}

// Redraws the whole grid from its vector. The table owns the items, and setItem deletes the one it
// replaces.
void TfmDlgSeriales::llenar(QTableWidget *grilla, const std::vector<std::pair<QString, QString>> &filas) {
    grilla->setRowCount(int(filas.size()));
    for (int i = 0; i < int(filas.size()); ++i) {
        grilla->setItem(i, 0, new QTableWidgetItem(filas[size_t(i)].first));
        grilla->setItem(i, 1, new QTableWidgetItem(filas[size_t(i)].second));
    }
}

// Reads back the work rows of this line alone: company, branch, transaction, document and product
// together form the key, the same one that borrar and the insert in Capturar use.
void TfmDlgSeriales::cargarCapturados() {
    capturados_.clear();
    QSqlQuery q = tdm_.Velmar().ejecutar(
        QStringLiteral("SELECT Serial, Referencia FROM MovimientosSerialesTemp WHERE IdCompania = :c AND IdSucursal = "
                       ":s AND IdTransaccion = :t AND IdDocumento = :d AND IdProducto = :p ORDER BY Serial"),
        {{"c", cia_}, {"s", sucursal_}, {"t", transaccion_}, {"d", documento_}, {"p", producto_}});
    while (q.next())
        capturados_.emplace_back(q.value(0).toString(), q.value(1).toString());
    llenar(dxCapturados, capturados_);
}

// Queries afresh on each call and leaves disponibles_ untouched. Capturar uses it directly in mode
// 1, where no available list is kept.
std::vector<db::SerialDisponible> TfmDlgSeriales::disponibles() {
    return db::spSerialesDisponibles(tdm_.Velmar(), modo_, cia_, sucursal_, transaccion_, documento_, producto_,
                                     guardado_);
}

// disponibles_ and its grid are replaced together so that row numbers keep matching.
void TfmDlgSeriales::cargarDisponibles() {
    disponibles_ = disponibles();
    std::vector<std::pair<QString, QString>> filas;
    for (const auto &d : disponibles_)
        filas.emplace_back(d.Serial, d.Referencia);
    llenar(dxDisponibles, filas);
}

// The prefix and the reference stay in their boxes, ready for the next serial.
void TfmDlgSeriales::limpiarSerial() {
    txtSerial->clear();
    txtSerial->setFocus();
}

// The stored row goes first and the list in memory after it, so a delete that throws leaves the
// serial on screen. It does not reload the available list; Eliminar does that itself.
void TfmDlgSeriales::borrar(const QString &serial) {
    tdm_.Velmar().modificar(
        QStringLiteral("DELETE FROM MovimientosSerialesTemp WHERE IdCompania = :c AND IdSucursal = :s AND "
                       "IdTransaccion = :t AND IdDocumento = :d AND IdProducto = :p AND Serial = :n"),
        {{"c", cia_}, {"s", sucursal_}, {"t", transaccion_}, {"d", documento_}, {"p", producto_}, {"n", serial}});
    std::erase_if(capturados_, [&serial](const auto &c) { return c.first == serial; });
    llenar(dxCapturados, capturados_);
}

// Tries to add the serial in the box to the line. The checks run in order: prefix, repeated
// serial, quantity, then stock according to the mode; a failed one shows a message, clears the
// serial box and stops. Only a serial that passes them all is inserted.
void TfmDlgSeriales::Capturar() {
    const QString prefijo = txtPrefijo->text();
    QString serial = txtSerial->text();
    if (!prefijo.isEmpty() && !serial.startsWith(prefijo)) {
        Mensajes::informacion(QStringLiteral("El serial registrado no concuerda con el prefijo especificado."));
        limpiarSerial();
        return;
    }
    // The prefix is a check on what was entered and is not stored: with prefix "AB", "AB123" is
    // kept as "123". If nothing but the prefix was entered, the serial is empty and the call ends
    // without a message.
    if (!prefijo.isEmpty()) serial = serial.mid(prefijo.size());
    if (serial.isEmpty()) return;
    // A repeated serial is looked at before the count, so an incoming line that is full can still
    // drop one by entering it again.
    const bool repetido =
        std::any_of(capturados_.begin(), capturados_.end(), [&serial](const auto &c) { return c.first == serial; });
    if (repetido) {
        Mensajes::informacion(QStringLiteral("Este serial ya esta registrado, verifique por favor."));
        // An outgoing line gets the message alone; its captured serials are removed with the "-->"
        // button or a double click.
        if (modo_ == 1 && Mensajes::preguntar(TipoMensaje::Advertencia, QStringLiteral("Remover serial?"),
                                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
            borrar(serial);
        limpiarSerial();
        return;
    }
    // With a quantity of 3 and three serials captured, a fourth is refused. A quantity of 0
    // refuses every serial.
    if (int(capturados_.size()) >= cantidad_) {
        Mensajes::informacion(QStringLiteral("Ya se han registrado la totalidad de seriales."));
        limpiarSerial();
        return;
    }
    QString referencia = txtReferencia->text();
    // Outgoing: the serial must be in the list loaded last, and its stored reference replaces
    // whatever the reference box holds.
    if (modo_ != 1) {
        const auto d = std::find_if(disponibles_.begin(), disponibles_.end(),
                                    [&serial](const auto &x) { return x.Serial == serial; });
        if (d == disponibles_.end()) {
            Mensajes::informacion(QStringLiteral("El serial registrado no esta disponible."));
            limpiarSerial();
            return;
        }
        referencia = d->Referencia;
    } else {
        // Coming in: a serial still in stock cannot come in again.
        const auto enExistencia = disponibles();
        if (std::any_of(enExistencia.begin(), enExistencia.end(),
                        [&serial](const auto &x) { return x.Serial == serial; })) {
            Mensajes::informacion(QStringLiteral("El serial %1 ya está en existencia.").arg(serial));
            limpiarSerial();
            return;
        }
    }
    // A database error, such as a refused insert, is shown and ends the capture before capturados_
    // changes, so the grid does not show a serial that was not stored.
    try {
        tdm_.Velmar().modificar(
            QStringLiteral("INSERT INTO MovimientosSerialesTemp (IdCompania, IdSucursal, IdTransaccion, IdDocumento, "
                           "IdProducto, Serial, Referencia) VALUES (:c, :s, :t, :d, :p, :n, :r)"),
            {{"c", cia_},
             {"s", sucursal_},
             {"t", transaccion_},
             {"d", documento_},
             {"p", producto_},
             {"n", serial},
             {"r", referencia.isEmpty() ? QVariant() : QVariant(referencia)}});
    } catch (const db::ErrorBaseDatos &e) {
        Mensajes::advertencia(e.mensaje());
        limpiarSerial();
        return;
    }
    // Added at the end, so new serials appear in order of capture until the next Mostrar reads
    // them back sorted by serial. An empty reference was stored as NULL and comes back as an empty
    // string.
    capturados_.emplace_back(serial, referencia);
    llenar(dxCapturados, capturados_);
    if (modo_ != 1) cargarDisponibles();
    limpiarSerial();
}

// currentRow is -1 when no row is current, and the call then does nothing. Going through Capturar
// applies the same checks as typing the serial.
void TfmDlgSeriales::Agregar() {
    const int i = dxDisponibles->currentRow();
    if (i < 0 || i >= int(disponibles_.size())) return;
    txtReferencia->setText(disponibles_[size_t(i)].Referencia);
    txtSerial->setText(disponibles_[size_t(i)].Serial);
    Capturar();
}

// Removes without asking. The available list is reloaded afterwards because the work rows it was
// queried against have changed.
void TfmDlgSeriales::Eliminar() {
    const int i = dxCapturados->currentRow();
    if (i < 0 || i >= int(capturados_.size())) return;
    borrar(capturados_[size_t(i)].first);
    if (modo_ != 1) cargarDisponibles();
}

} // namespace velmar
