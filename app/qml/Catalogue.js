.pragma library

// Stand-in: the rows the I18n tests read, until the full catalogue lands.
// key -> [Arabic, English, French]
var strings = {
    "orders.table": ["الطاولة %1", "Table %1", "Table %1"],
    "status.Pending": ["قيد الانتظار", "Pending", "En attente"],
    "status.Preparing": ["قيد التحضير", "Preparing", "En préparation"],
    "status.Ready": ["جاهز", "Ready", "Prête"],
    "status.Completed": ["تم الاستلام", "Picked up", "Récupérée"],
    "status.Cancelled": ["ملغى", "Cancelled", "Annulée"],
    "src.online": ["أونلاين", "Online", "En ligne"],
    "src.counter": ["الصندوق", "Counter", "Comptoir"],
    "src.phone": ["هاتف", "Phone", "Téléphone"],
    "role.owner": ["المالك", "Owner", "Propriétaire"],
    "role.cashier": ["أمين الصندوق", "Cashier", "Caissier"],
    "role.kitchen": ["المطبخ", "Kitchen", "Cuisine"],
    "role.custom": ["مخصص", "Custom", "Personnalisé"],
    "undo.moved": ["الطلب %1: %2", "Order %1: %2", "Commande %1 : %2"],
    "rep.periodVs": ["{period} · مقارنةً بـ {previous}", "{period} · compared with {previous}", "{period} · comparé à {previous}"],
    "rep.before": ["قبلها: {v}", "before: {v}", "avant : {v}"],
    "stock.pcs": ["قطعة", "pcs", "pcs"]
}

// The exact English sentence -> [Arabic, English, French]
var errors = {
    "Invalid phone number or password": ["رقم الهاتف أو كلمة المرور غير صحيحة", "Invalid phone number or password", "Numéro de téléphone ou mot de passe incorrect"],
    "Printing failed": ["فشلت الطباعة", "Printing failed", "L'impression a échoué"],
    "Server error, please try again": ["خطأ في الخادم، يرجى المحاولة مجددًا", "Server error, please try again", "Erreur du serveur, veuillez réessayer"],
    "Connection problem, check your internet and try again": ["مشكلة في الاتصال، تحقق من الإنترنت وحاول مجددًا", "Connection problem, check your internet and try again", "Problème de connexion, vérifiez votre internet et réessayez"]
}
