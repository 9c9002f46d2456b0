#pragma once
// The answer to the search for a saved document, as a person gives it: the number typed into the
// parameters dialog and OK; the finder, if it opens, OK on its first row.
#include "ComoPersona.h"
#include "TfmDlgFiltro.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace velmar::pruebas {

inline std::function<int(QDialog &)> buscarPorNumero(const QString &numero) {
    return [numero](QDialog &d) {
        d.show();
        if (!activar(d)) return int(QDialog::Rejected);
        if (auto *p = qobject_cast<TfmDlgEditarParam *>(&d)) {
            QTest::mouseClick(p->txtNumero, Qt::LeftButton);
            teclear(numero);
            QTest::mouseClick(d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        } else if (auto *f = qobject_cast<TfmDlgFiltro *>(&d)) {
            QTest::mouseClick(f->bbOK, Qt::LeftButton);
        }
        d.hide();
        return d.result();
    };
}

} // namespace velmar::pruebas
