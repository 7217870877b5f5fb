import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { afterEach, describe, expect, test } from "vitest";
import { installerPontFactice, retirerPont } from "../tests/pontFactice";
import { base64DOctets } from "./fichiers";
import { commandesNatives as c } from "./commandesNatives";
import type { Envoi, Reglage } from "./typesNatifs";

afterEach(retirerPont);

const reglage: Reglage = {
  email: "a@b.fr",
  nom: "A",
  utilisateur: "a",
  imap_hote: "imap.b.fr",
  imap_port: 993,
  smtp_hote: "smtp.b.fr",
  smtp_port: 465,
  mot_de_passe: "x",
};
const envoi: Envoi = { a: ["c@d.fr"], cc: [], objet: "Bonjour", texte: "…", pieces: [] };

// Each method, the command it calls and the named arguments it sends.
const cas: [string, () => Promise<unknown>, string, object][] = [
  ["claudeStatut", () => c.claudeStatut(), "claude_statut", {}],
  ["claudeConnexion", () => c.claudeConnexion(), "claude_connexion", {}],
  ["claudeCode", () => c.claudeCode("123"), "claude_code", { code: "123" }],
  ["preparerMarque", () => c.preparerMarque("m", "Nom", "Desc"), "preparer_marque", { marque: "m", nom: "Nom", description: "Desc" }],
  ["claudeDeconnexion", () => c.claudeDeconnexion(), "claude_deconnexion", {}],
  ["claudeInstaller", () => c.claudeInstaller(), "claude_installer", {}],
  ["marques", () => c.marques(), "marques", {}],
  ["skills", () => c.skills("m"), "skills", { marque: "m" }],
  ["skillLire", () => c.skillLire("m", "s"), "skill_lire", { marque: "m", nom: "s" }],
  ["skillEcrire", () => c.skillEcrire("m", "s", "txt"), "skill_ecrire", { marque: "m", nom: "s", contenu: "txt" }],
  ["skillImporter", () => c.skillImporter("m", "/z.zip"), "skill_importer", { marque: "m", chemin: "/z.zip" }],
  ["ajouterImages", () => c.ajouterImages("m", ["/a.png"]), "ajouter_images", { marque: "m", chemins: ["/a.png"] }],
  ["livraisons", () => c.livraisons("m"), "livraisons", { marque: "m" }],
  ["imagesRecentes", () => c.imagesRecentes("m", 17), "images_recentes", { marque: "m", depuis: 17 }],
  ["dossier sans marque", () => c.dossier(), "dossier", { marque: null }],
  ["dossier", () => c.dossier("m"), "dossier", { marque: "m" }],
  ["lancer", () => c.lancer("m", "msg", null), "lancer", { marque: "m", message: "msg", session: null }],
  ["arreter", () => c.arreter("r"), "arreter", { run: "r" }],
  ["maintenant", () => c.maintenant(), "maintenant", {}],
  ["verifierOutils", () => c.verifierOutils(), "verifier_outils", {}],
  ["installerOutils", () => c.installerOutils(), "installer_outils", {}],
  ["ecrireFichier", () => c.ecrireFichier("/f", "QQ=="), "ecrire_fichier", { chemin: "/f", base64: "QQ==" }],
  ["journalErreur", () => c.journalErreur("t"), "journal_erreur", { texte: "t" }],
  ["mail.brancher", () => c.mail.brancher("s", reglage), "mail_brancher", { entreprise: "s", reglage }],
  ["mail.compte", () => c.mail.compte("s"), "mail_compte", { entreprise: "s" }],
  ["mail.comptes", () => c.mail.comptes("s"), "mail_comptes", { entreprise: "s" }],
  ["mail.debrancher", () => c.mail.debrancher("s"), "mail_debrancher", { entreprise: "s" }],
  ["mail.dossiers", () => c.mail.dossiers("s"), "mail_dossiers", { entreprise: "s" }],
  [
    "mail.liste sans recherche",
    () => c.mail.liste("s", "INBOX", 0),
    "mail_liste",
    { entreprise: "s", dossier: "INBOX", page: 0, recherche: null },
  ],
  [
    "mail.liste",
    () => c.mail.liste("s", "INBOX", 2, "devis"),
    "mail_liste",
    { entreprise: "s", dossier: "INBOX", page: 2, recherche: "devis" },
  ],
  ["mail.lire", () => c.mail.lire("s", "INBOX", 7), "mail_lire", { entreprise: "s", dossier: "INBOX", uid: 7 }],
  ["mail.piece", () => c.mail.piece("s", "INBOX", 7, 1), "mail_piece", { entreprise: "s", dossier: "INBOX", uid: 7, index: 1 }],
  ["mail.marquer", () => c.mail.marquer("s", "INBOX", 7, true), "mail_marquer", { entreprise: "s", dossier: "INBOX", uid: 7, lu: true }],
  [
    "mail.corbeille",
    () => c.mail.corbeille("s", "INBOX", 7, "Trash"),
    "mail_corbeille",
    { entreprise: "s", dossier: "INBOX", uid: 7, corbeille: "Trash" },
  ],
  ["mail.envoyer", () => c.mail.envoyer("s", envoi), "mail_envoyer", { entreprise: "s", envoi }],
  [
    "mail.triLot",
    () => c.mail.triLot("s", "INBOX", null, "2026-01-01", 20),
    "mail_tri_lot",
    { entreprise: "s", dossier: "INBOX", depuisUid: null, depuisDate: "2026-01-01", max: 20 },
  ],
  ["sauvegarde.ouvrir", () => c.sauvegarde.ouvrir("acme", "n.zip"), "sauvegarde_ouvrir", { slug: "acme", nom: "n.zip", chemin: null }],
  ["sauvegarde.texte", () => c.sauvegarde.texte("i", "a.json", "{}"), "sauvegarde_texte", { id: "i", nom: "a.json", contenu: "{}" }],
  ["sauvegarde.fermer", () => c.sauvegarde.fermer("i"), "sauvegarde_fermer", { id: "i" }],
  ["sauvegarde.annuler", () => c.sauvegarde.annuler("i"), "sauvegarde_annuler", { id: "i" }],
  ["sauvegarde.ranger", () => c.sauvegarde.ranger("acme", "auto-", 4), "sauvegarde_ranger", { slug: "acme", prefixe: "auto-", garder: 4 }],
  ["sauvegarde.dossier", () => c.sauvegarde.dossier("acme"), "sauvegarde_dossier", { slug: "acme" }],
  ["sauvegarde.locales", () => c.sauvegarde.locales("acme"), "sauvegardes_locales", { slug: "acme" }],
  [
    "systeme.message",
    () => c.systeme.message({ message: "Q", title: "Vestrio", kind: "warning", buttons: "OkCancel" }),
    "plugin:dialog|message",
    { message: "Q", title: "Vestrio", kind: "warning", buttons: "OkCancel" },
  ],
  ["systeme.enregistrer", () => c.systeme.enregistrer({ defaultPath: "a.csv" }), "plugin:dialog|save", { defaultPath: "a.csv" }],
  ["systeme.choisir", () => c.systeme.choisir({ multiple: true }), "plugin:dialog|open", { multiple: true }],
  ["systeme.ouvrirChemin", () => c.systeme.ouvrirChemin("/x.pdf"), "plugin:opener|open_path", { path: "/x.pdf" }],
  ["systeme.ouvrirUrl", () => c.systeme.ouvrirUrl("https://a.fr"), "plugin:opener|open_url", { url: "https://a.fr" }],
  ["systeme.version", () => c.systeme.version(), "plugin:app|version", {}],
  ["systeme.notifier", () => c.systeme.notifier({ title: "T" }), "plugin:notification|notify", { options: { title: "T" } }],
  ["systeme.notificationsPermises", () => c.systeme.notificationsPermises(), "plugin:notification|is_permission_granted", {}],
  ["systeme.demanderNotifications", () => c.systeme.demanderNotifications(), "plugin:notification|request_permission", {}],
  ["systeme.chercherMiseAJour", () => c.systeme.chercherMiseAJour(), "plugin:updater|check", {}],
  ["systeme.installerMiseAJour", () => c.systeme.installerMiseAJour(4), "plugin:updater|download_and_install", { rid: 4 }],
  ["systeme.redemarrer", () => c.systeme.redemarrer(), "plugin:process|restart", {}],
];

describe("une méthode par commande", () => {
  test.each(cas)("%s", async (_nom, appeler, commande, args) => {
    const pont = installerPontFactice(() => "réponse");
    await expect(appeler()).resolves.toBe("réponse");
    expect(pont.appels).toEqual([{ nom: commande, args }]);
  });

  test("les deux commandes à corps brut envoient un ArrayBuffer et leurs en-têtes", async () => {
    const pont = installerPontFactice(() => "/chemin");
    const octets = new Uint8Array([1, 2, 3]).buffer;
    await c.ecrireUpload("m", "photo.png", octets);
    await c.sauvegarde.ajouter("id1", "Factures/été 2026.pdf", octets);
    await c.sauvegarde.ajouter("id1", "a.png", octets, false);
    expect(pont.appels.map((a) => [a.nom, a.octets instanceof ArrayBuffer, a.entetes])).toEqual([
      ["ecrire_upload", true, { marque: "m", nom: "photo.png" }],
      ["sauvegarde_ajouter", true, { id: "id1", nom: "Factures%2F%C3%A9t%C3%A9%202026.pdf", compresser: "1" }],
      ["sauvegarde_ajouter", true, { id: "id1", nom: "a.png", compresser: "0" }],
    ]);
  });
});

describe("réponses et erreurs", () => {
  test("le texte d'erreur d'une commande arrive inchangé", async () => {
    installerPontFactice(() => {
      throw "Aucune boîte mail branchée.";
    });
    await expect(c.mail.dossiers("acme")).rejects.toBe("Aucune boîte mail branchée.");
  });

  test("sans pont natif, l'appel est rejeté avec un texte", async () => {
    retirerPont();
    await expect(c.maintenant()).rejects.toMatch(/pont natif/);
  });

  test.each([
    ["/photos/IMG.JPG", "image/jpeg"],
    ["/a/b.jpeg", "image/jpeg"],
    ["x.png", "image/png"],
    ["x.webp", "image/webp"],
    ["logo.svg", "image/svg+xml"],
    ["a.gif", "image/gif"],
    ["/dossier.v2/fichier", "application/octet-stream"],
    ["sans-point", "application/octet-stream"],
    ["doc.pdf", "application/octet-stream"],
  ])("lireFichier(%s) donne un fichier de type %s", async (chemin, type) => {
    const pont = installerPontFactice(() => "SGVsbG8=");
    const fichier = await c.lireFichier(chemin);
    expect(pont.appels).toEqual([{ nom: "lire_fichier", args: { chemin } }]);
    expect(fichier.type).toBe(type);
    expect(await fichier.text()).toBe("Hello");
  });

  // A file of `longueur` bytes as the native side hands it, piece by piece (a full piece encoded once).
  const MIO = 1024 * 1024;
  let pleine: string | undefined;
  const fichierLocal = (longueur: number) =>
    installerPontFactice((a) => {
      const { debut, taille } = a.args as { debut: number; taille: number };
      const n = Math.max(0, Math.min(taille, longueur - debut));
      return n === 4 * MIO ? (pleine ??= base64DOctets(new Uint8Array(n))) : base64DOctets(new Uint8Array(n));
    });

  test.each([
    ["une vidéo de 9 Mio et 5 octets, en trois morceaux", 9 * MIO + 5, [0, 4 * MIO, 8 * MIO]],
    ["un fichier de 8 Mio tout rond, fin lue vide", 8 * MIO, [0, 4 * MIO, 8 * MIO]],
    ["un fichier vide", 0, [0]],
  ])("lireParMorceaux lit %s", async (_cas, longueur, debuts) => {
    const pont = fichierLocal(longueur);
    const fichier = await c.lireParMorceaux("/m/uploads/clip.mp4", 50 * MIO);
    expect(pont.appels.map((a) => a.args)).toEqual(debuts.map((debut) => ({ chemin: "/m/uploads/clip.mp4", debut, taille: 4 * MIO })));
    expect(fichier!.size).toBe(longueur);
  });

  test("lireParMorceaux s'arrête dès que le fichier dépasse le maximum", async () => {
    const pont = fichierLocal(20 * MIO);
    expect(await c.lireParMorceaux("/m/uploads/clip.mp4", 6 * MIO)).toBeNull();
    expect(pont.appels).toHaveLength(2);
  });
});

describe("accord avec la table du côté natif", () => {
  // Each row of the native table: its name and the keys it reads, in order (shared state and the
  // application handle are not sent by the page).
  function tableNative(): Map<string, string[]> {
    const source = readFileSync(resolve(process.cwd(), "../src/app/table_commandes.cpp"), "utf8");
    const lignes = new Map<string, string[]>();
    for (const [, nom, corps] of source.matchAll(/\{"([a-z_]+)",\s*k[SA],[\s\S]*?lier\(([\s\S]*?)\)\},?\n/g)) {
      lignes.set(
        nom,
        [...corps.matchAll(/\{"([A-Za-z0-9_]+)"\}/g)].map((m) => m[1]),
      );
    }
    return lignes;
  }

  test("chaque commande native est appelée par une méthode, avec exactement ses clés", async () => {
    const natif = tableNative();
    expect(natif.size).toBe(45);
    const envoye = new Map<string, string[]>();
    const pont = installerPontFactice(() => null);
    for (const [, appeler] of cas) await appeler();
    const octets = new ArrayBuffer(1);
    await c.ecrireUpload("m", "n", octets);
    await c.sauvegarde.ajouter("i", "n", octets);
    for (const a of pont.appels) {
      if (!a.nom.startsWith("plugin:")) envoye.set(a.nom, Object.keys(a.args ?? a.entetes ?? {}));
    }
    await c.lireFichier("/x").catch(() => null);
    envoye.set("lire_fichier", ["chemin"]);
    await c.lireParMorceaux("/x", 1).catch(() => null);
    envoye.set("lire_morceau", Object.keys(pont.appelsDe("lire_morceau")[0]?.args ?? {}));
    expect(new Map([...envoye].sort())).toEqual(new Map([...natif].sort()));
  });
});
