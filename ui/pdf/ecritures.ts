// Test table: names and signs in the scripts a firm's customers write in, with what the PDF's text
// layer must read back. Letters the fonts lack come back as the white square, never dropped.
export const ECRITURES: { ecriture: string; texte: string; lu: string }[] = [
  { ecriture: "polonais", texte: "Łukasz Wójcik, Małgorzata Żółć", lu: "Łukasz Wójcik, Małgorzata Żółć" },
  { ecriture: "tchèque", texte: "Jiří Dvořák, Věra Čápová", lu: "Jiří Dvořák, Věra Čápová" },
  { ecriture: "roumain", texte: "Ștefan Țurcanu, Ioana Bălănescu", lu: "Ștefan Țurcanu, Ioana Bălănescu" },
  { ecriture: "turc", texte: "Şükrü Öztürk, İsmail Çağlar, ılık", lu: "Şükrü Öztürk, İsmail Çağlar, ılık" },
  { ecriture: "vietnamien", texte: "Nguyễn Văn Đức, Trần Thị Phương, Hồ Chí Minh", lu: "Nguyễn Văn Đức, Trần Thị Phương, Hồ Chí Minh" },
  { ecriture: "vietnamien décomposé", texte: "Nguye\u0302\u0303n Va\u0306n", lu: "Nguyễn Văn" },
  { ecriture: "allemand et islandais", texte: "Straße, GROẞE, Þórður Sigurðsson", lu: "Straße, GROẞE, Þórður Sigurðsson" },
  { ecriture: "grec", texte: "Νίκος Παπαδόπουλος", lu: "Νίκος Παπαδόπουλος" },
  { ecriture: "cyrillique", texte: "Дмитрий Шостакович, Ґанна Їжак", lu: "Дмитрий Шостакович, Ґанна Їжак" },
  { ecriture: "ponctuation", texte: "« oui » “ok” ‘a’ – 3 € — fin…", lu: "« oui » “ok” ‘a’ – 3 € — fin…" },
  { ecriture: "signes", texte: "Lyon → Nice ← • ™ ≤ 5 ≥ 2 ≠ ≈ ‰ № ₫", lu: "Lyon → Nice ← • ™ ≤ 5 ≥ 2 ≠ ≈ ‰ № ₫" },
  { ecriture: "hors des polices", texte: "Wang 王芳 ✓ 😀 ₽ fin", lu: "Wang □□ □ □ □ fin" },
  { ecriture: "marques invisibles", texte: "Zo\u2060é ❤\uFE0F", lu: "Zoé □" },
  { ecriture: "tabulation", texte: "Rue\tHaute", lu: "Rue Haute" },
];
