#include "app/errorguard.h"
#include "view/look.h"
#include "app/messages.h"
#include "app/sici.h"
#include "catalogue/dberror.h"
#include "online/unit3.h"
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
    TForm3 form3(fsici.get());
    fsici->Form3 = &form3;
    Tfz fz(fsici->Label15);
    fsici->fz = &fz;
    fsici->show();
    return app.exec();
}
