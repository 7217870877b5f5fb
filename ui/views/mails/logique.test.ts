// The mail page's rules without a screen: drafts, sizes, keys, presets, the footer and the
// reading frame's document.
import { describe, expect, test } from "vitest";
import type { MailComplet } from "../../donnees/typesNatifs";
import { fournisseurDe, portSaisi } from "./fournisseurs";
import {
  adresses,
  brouillonReponse,
  brouillonTransfert,
  cleNouvelleBoite,
  dateLigne,
  documentLecture,
  imagesDistantes,
  libelleDossier,
  nettoyerHtml,
  nomFichierPiece,
  piedListe,
  reponseATousPossible,
  taillePiece,
  texteErreurListe,
  titrePieces,
} from "./logique";

const MAIL: MailComplet = {
  uid: 7,
  de_nom: "Paul Dupont",
  de: "paul@dupont.test",
  a: ["contact@lune.test"],
  cc: [],
  objet: "Devis",
  date: "2026-12-14T09:05:00+01:00",
  texte: "Bonjour,\nvoici le devis.",
  html: null,
  pieces: [{ index: 0, nom: "devis.pdf", type_mime: "application/pdf", taille: 2048 }],
  message_id: "abc@dupont.test",
  references: "premier@dupont.test",
};

describe("reply and forward drafts", () => {
  test.each([
    ["RE: devis", "RE: devis"],
    ["re : devis", "re : devis"],
    ["Devis", "Re : Devis"],
    ["", "Re : "],
  ])("replying to « %s » gives « %s »", (objet, attendu) => {
    expect(brouillonReponse({ ...MAIL, objet }, "lune", false).objet).toBe(attendu);
  });

  test("a reply quotes every line under the « a écrit » line and keeps the thread's identifiers", () => {
    const b = brouillonReponse(MAIL, "lune", false);
    const date = new Date(MAIL.date).toLocaleString("fr-FR");
    expect(b).toMatchObject({ titre: "Répondre", de: "lune", a: ["paul@dupont.test"], cc: [], pieces: [] });
    expect(b.texte).toBe(`\n\n\nLe ${date}, Paul Dupont a écrit :\n> Bonjour,\n> voici le devis.`);
    expect(b.repond_a).toBe("abc@dupont.test");
    expect(b.references).toBe("premier@dupont.test");
  });

  test("a sender without a name is quoted by address; reply to all copies the Cc", () => {
    const m = { ...MAIL, de_nom: "", cc: ["a@x.test", "b@x.test"] };
    expect(brouillonReponse(m, "lune", false).texte).toContain(", paul@dupont.test a écrit :\n");
    expect(brouillonReponse(m, "lune", true).cc).toEqual(["a@x.test", "b@x.test"]);
  });

  test.each([
    [{ a: ["x@a.test"], cc: [] }, false],
    [{ a: ["x@a.test", "y@a.test"], cc: [] }, true],
    [{ a: ["x@a.test"], cc: ["z@a.test"] }, true],
    [{ a: [], cc: [] }, false],
  ])("reply to all is offered for %o: %s", (champs, attendu) => {
    expect(reponseATousPossible({ ...MAIL, ...champs })).toBe(attendu);
  });

  test("a forward always adds « Fwd : », carries the message text and none of its attachments", () => {
    const b = brouillonTransfert({ ...MAIL, objet: "Re : Devis" }, "lune");
    expect(b.objet).toBe("Fwd : Re : Devis");
    expect(b.texte).toBe(
      "\n\n---------- Message transféré ----------\nDe : Paul Dupont <paul@dupont.test>\nObjet : Re : Devis\n\nBonjour,\nvoici le devis.",
    );
    expect(b.pieces).toEqual([]);
    expect(b.repond_a).toBeUndefined();
    expect(b.references).toBeUndefined();
  });
});

describe("figures and names", () => {
  test.each([
    [300, "1 Ko"],
    [1500, "1 Ko"],
    [2048, "2 Ko"],
    [1_048_575, "1024 Ko"],
    [1_048_576, "1 Mo"],
    [1_572_864, "1,5 Mo"],
    [20 * 1_048_576, "20 Mo"],
  ])("%i bytes show as %s", (taille, texte) => {
    expect(taillePiece(taille)).toBe(texte);
  });

  test("the attachments' title", () => {
    expect([titrePieces(1), titrePieces(3)]).toEqual(["1 pièce jointe", "3 pièces jointes"]);
  });

  test.each([
    ["facture.pdf", "facture.pdf"],
    ["../../.config/autostart/x.desktop", "x.desktop"],
    ["C:\\Users\\a\\rapport.docx", "rapport.docx"],
    ["/etc/passwd", "passwd"],
    ["..", "piece-jointe"],
    ["a\r\nb.txt", "ab.txt"],
  ])("the attachment « %s » is saved by default as « %s »", (nom, attendu) => {
    expect(nomFichierPiece({ index: 0, nom, type_mime: "", taille: 1 })).toBe(attendu);
  });

  test.each([
    [[], "atelier"],
    [["atelier"], "atelier~2"],
    [["atelier", "atelier~3"], "atelier~4"],
    [["atelier~2"], "atelier~3"],
  ])("with the mailboxes %o the next key is %s", (cles, attendu) => {
    expect(cleNouvelleBoite("atelier", cles)).toBe(attendu);
  });

  test.each([
    [" a@x.test; b@x.test, ", ["a@x.test", "b@x.test"]],
    ["", []],
    [" ; , ", []],
  ])("« %s » holds the addresses %o", (texte, attendu) => {
    expect(adresses(texte)).toEqual(attendu);
  });

  test.each([
    [{ nom: "INBOX", role: "inbox" }, "Réception"],
    [{ nom: "Sent", role: "sent" }, "Envoyés"],
    [{ nom: "Trash", role: "trash" }, "Corbeille"],
    [{ nom: "Clients/2026", role: "autre" }, "2026"],
    [{ nom: "INBOX.Factures", role: "autre" }, "Factures"],
  ] as const)("the folder %o is labelled %s", (dossier, attendu) => {
    expect(libelleDossier(dossier)).toBe(attendu);
  });
});

describe("presets", () => {
  test("outlook gives the other preset with Microsoft's servers on 993 and 587; no type gives iCloud", () => {
    expect(fournisseurDe("outlook")).toMatchObject({ id: "autre", imap_port: 993, smtp_port: 587 });
    expect(fournisseurDe("outlook").imap_hote).toMatch(/office365|outlook/);
    expect(fournisseurDe(undefined).id).toBe("icloud");
    expect(fournisseurDe("inconnu").id).toBe("icloud");
    expect(fournisseurDe("imap").id).toBe("autre");
    expect(fournisseurDe("gmail").imap_hote).toContain("gmail");
  });

  test.each([
    ["abc", 993],
    ["0", 993],
    ["", 993],
    ["70000", 993],
    ["1143", 1143],
  ])("an IMAP port typed « %s » is sent as %i", (saisi, attendu) => {
    expect(portSaisi(saisi, 993)).toBe(attendu);
  });
});

describe("the list", () => {
  test.each([
    [{ pagine: true, total: 41, page: 0, affiches: 40, charges: 40, filtre: "tous" }, "1–40 sur 41", { precedent: false, suivant: true }],
    [{ pagine: true, total: 41, page: 1, affiches: 1, charges: 1, filtre: "tous" }, "41–41 sur 41", { precedent: true, suivant: false }],
    [{ pagine: true, total: 12, page: 0, affiches: 12, charges: 12, filtre: "tous" }, "12 mails", undefined],
    [{ pagine: true, total: 1, page: 0, affiches: 1, charges: 1, filtre: "tous" }, "1 mail", undefined],
    [{ pagine: false, total: 300, page: 0, affiches: 3, charges: 80, filtre: "non_lus" }, "3 mails sur 80", undefined],
  ] as const)("the footer of %o reads %s", (o, texte, pages) => {
    expect(piedListe(o)).toEqual(pages ? { texte, pages } : { texte });
  });

  test("a row's date: the time today, the weekday within six days, else the day and month", () => {
    const maintenant = new Date(2026, 11, 16, 15, 0).getTime();
    expect(dateLigne(new Date(2026, 11, 16, 9, 5).toISOString(), maintenant)).toBe("09:05");
    expect(dateLigne(new Date(2026, 11, 14, 9, 5).toISOString(), maintenant)).toBe("lun.");
    expect(dateLigne(new Date(2026, 11, 1, 9, 5).toISOString(), maintenant)).toBe("1 déc.");
  });
});

describe("listing failures", () => {
  test.each([
    ["Connection Lost", "La connexion au serveur mail a été coupée. Réessaie avec « Actualiser ». (Connection Lost)"],
    ["Unable to parse answer", "Le serveur mail a répondu de façon inattendue. Réessaie avec « Actualiser ». (Unable to parse answer)"],
    [
      "No Response: Mailbox doesn't exist",
      "Le serveur mail a refusé la demande. Réessaie avec « Actualiser ». (No Response: Mailbox doesn't exist)",
    ],
    ["Aucune boîte mail branchée.", "Aucune boîte mail branchée."],
  ])("« %s » shows as « %s »", (texte, attendu) => {
    expect(texteErreurListe(texte)).toBe(attendu);
  });
});

describe("the reading frame's document", () => {
  const couleurs = { fond: "#111317", texte: "#F2F3F5" };
  const politique = (doc: string) =>
    new DOMParser().parseFromString(doc, "text/html").querySelector("meta[http-equiv]")?.getAttribute("content");

  test("blocked images allow only embedded ones; allowed ones open images and fonts, never scripts", () => {
    const bloque = documentLecture({ html: "<p>x</p>", texte: "" }, false, couleurs);
    const permis = documentLecture({ html: "<p>x</p>", texte: "" }, true, couleurs);
    expect(politique(bloque)).toBe("default-src 'none'; img-src data:; style-src 'unsafe-inline'");
    expect(politique(permis)).toBe("default-src 'none'; img-src * data:; style-src 'unsafe-inline'; font-src *");
    const doc = new DOMParser().parseFromString(bloque, "text/html");
    expect(doc.querySelector("base")?.getAttribute("target")).toBe("_blank");
    expect(doc.querySelector("meta[charset]")?.getAttribute("charset")).toBe("utf-8");
    expect(bloque).toContain("background:#fff");
  });

  test("a text message shows « <b> » as characters, on the theme's colours", () => {
    const doc = documentLecture({ html: null, texte: "a <b>gras</b> & c" }, false, couleurs);
    const corps = new DOMParser().parseFromString(doc, "text/html").body;
    expect(corps.querySelector("b")).toBeNull();
    expect(corps.querySelector("pre")?.textContent).toBe("a <b>gras</b> & c");
    expect(doc).toContain("background:#111317");
  });

  test("hostile HTML loses what could run, load or leave, and keeps its text", () => {
    const hostile = [
      "<style>p{color:red}</style><p>Texte visible</p>",
      '<script>parent.postMessage("x","*")</script>',
      '<img src="x" onerror="fetch(\'https://suivi.test/onerror\')">',
      '<meta http-equiv="refresh" content="0;url=https://suivi.test/refresh">',
      '<form action="https://suivi.test/form" method="post"><input name="q"><button>Envoyer</button></form>',
      "<a href=\"javascript:fetch('https://suivi.test/js')\">piège</a>",
      '<a href="https://exemple.test/page">lien</a>',
      '<iframe src="https://suivi.test/cadre"></iframe><object data="https://suivi.test/objet"></object>',
      '<div onclick="alert(1)" style="color:blue">bloc</div>',
    ].join("");
    const propre = nettoyerHtml(hostile);
    for (const interdit of [
      "<script",
      "onerror",
      "onclick",
      "javascript:",
      "<meta",
      "<form",
      "<input",
      "<button",
      "<iframe",
      "<object",
      "/form",
      "refresh",
    ]) {
      expect(propre).not.toContain(interdit);
    }
    const corps = new DOMParser().parseFromString(documentLecture({ html: hostile, texte: "" }, false, couleurs), "text/html").body;
    expect(corps.textContent).toContain("Texte visible");
    expect(corps.textContent).toContain("piège");
    expect(corps.querySelector("style")?.textContent).toBe("p{color:red}");
    expect(corps.querySelector('a[href="https://exemple.test/page"]')).not.toBeNull();
  });

  test.each([
    ['<img src="https://suivi.test/p.gif">', true],
    ["<IMG alt=x SRC='http://suivi.test/p.gif'>", true],
    ['<img src="data:image/png;base64,AAAA">', false],
    ["<p>https://lien.test</p>", false],
    ['<img alt=">" src=https://suivi.test/p.gif>', true],
    ['<img srcset="https://suivi.test/p.gif 1x, https://suivi.test/p2.gif 2x">', true],
    ['<picture><source srcset="https://suivi.test/p.webp"><img src="data:image/png;base64,AAAA"></picture>', true],
    ['<img srcset="data:image/png;base64,AAAA 1x">', false],
    ['<p title="<img src=https://suivi.test/p.gif>">texte</p>', false],
  ])("%s holds a remote image: %s", (html, attendu) => {
    expect(imagesDistantes(html)).toBe(attendu);
  });
});
