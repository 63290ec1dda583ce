#include "app/errorguard.h"
#include "app/look.h"
#include "app/messages.h"
#include "app/sici.h"
#include "catalogue/dberror.h"
#include "online/zhua.h"

#include <QApplication>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(messages::applicationTitle());
    look::applyStyle(app);

    std::unique_ptr<Tfsici> fsici;
    try {
        fsici = std::make_unique<Tfsici>();
    } catch (const AppError &error) {
        messages::error(nullptr, withFullStop(error.message()));
        return 1;
    }
    // The About dialog has its place here, before the online-services form.
    Tfz fz(fsici->Label15);
    fsici->fz = &fz;
    fsici->show();
    return app.exec();
}
