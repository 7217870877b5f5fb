// One method per native command: each builds the argument object with the keys the command reads and
// hands it to the page bridge. Every method returns the bridge's promise unchanged (except
// `lireFichier` and `lireParMorceaux`), so a page sees the command's answer or its French error text.
import { appeler, appelerOctets } from "../plateforme/pont";
import type { CommandesJson, CommandesOctets, NomCommandeJson, NomCommandeOctets } from "./tableCommandes";
import type { Envoi, OptionsEnregistrer, OptionsMessage, OptionsNotification, OptionsOuvrir, Reglage } from "./typesNatifs";
import { blobDeBase64, octetsDeBase64, typeParExtension } from "./fichiers";

// The native side hands a large file in pieces of at most 4 MiB.
const TAILLE_MORCEAU = 4 * 1024 * 1024;

function appel<N extends NomCommandeJson>(nom: N, args: CommandesJson[N]["args"]): Promise<CommandesJson[N]["reponse"]> {
  return appeler(nom, args) as Promise<CommandesJson[N]["reponse"]>;
}

function appelOctets<N extends NomCommandeOctets>(
  nom: N,
  octets: ArrayBuffer,
  entetes: CommandesOctets[N]["entetes"],
): Promise<CommandesOctets[N]["reponse"]> {
  return appelerOctets(nom, octets, { ...entetes }) as Promise<CommandesOctets[N]["reponse"]>;
}

const rien = {} as Record<string, never>;

export const commandesNatives = {
  claudeStatut: () => appel("claude_statut", rien),
  claudeConnexion: () => appel("claude_connexion", rien),
  claudeCode: (code: string) => appel("claude_code", { code }),
  preparerMarque: (marque: string, nom: string, description: string) => appel("preparer_marque", { marque, nom, description }),
  claudeDeconnexion: () => appel("claude_deconnexion", rien),
  claudeInstaller: () => appel("claude_installer", rien),
  marques: () => appel("marques", rien),
  skills: (marque: string) => appel("skills", { marque }),
  skillLire: (marque: string, nom: string) => appel("skill_lire", { marque, nom }),
  skillEcrire: (marque: string, nom: string, contenu: string) => appel("skill_ecrire", { marque, nom, contenu }),
  skillImporter: (marque: string, chemin: string) => appel("skill_importer", { marque, chemin }),
  ecrireUpload: (marque: string, nom: string, octets: ArrayBuffer) => appelOctets("ecrire_upload", octets, { marque, nom }),
  ajouterImages: (marque: string, chemins: string[]) => appel("ajouter_images", { marque, chemins }),
  livraisons: (marque: string) => appel("livraisons", { marque }),
  imagesRecentes: (marque: string, depuis: number) => appel("images_recentes", { marque, depuis }),
  dossier: (marque?: string | null) => appel("dossier", { marque: marque ?? null }),
  lancer: (marque: string, message: string, session: string | null) => appel("lancer", { marque, message, session }),
  arreter: (run: string) => appel("arreter", { run }),
  maintenant: () => appel("maintenant", rien),
  verifierOutils: () => appel("verifier_outils", rien),
  installerOutils: () => appel("installer_outils", rien),
  ecrireFichier: (chemin: string, base64: string) => appel("ecrire_fichier", { chemin, base64 }),
  journalErreur: (texte: string) => appel("journal_erreur", { texte }),

  /** Reads a local file and gives it as a file object typed by its extension. */
  lireFichier: async (chemin: string): Promise<Blob> => blobDeBase64(await appel("lire_fichier", { chemin }), typeParExtension(chemin)),

  /**
   * Reads a local file of any size piece by piece, as a file object typed by its extension; null as
   * soon as it holds more than `maximum` bytes.
   */
  lireParMorceaux: async (chemin: string, maximum: number): Promise<Blob | null> => {
    const morceaux: Uint8Array<ArrayBuffer>[] = [];
    let lus = 0;
    for (;;) {
      const morceau = octetsDeBase64(await appel("lire_morceau", { chemin, debut: lus, taille: TAILLE_MORCEAU }));
      lus += morceau.length;
      if (lus > maximum) return null;
      if (morceau.length > 0) morceaux.push(morceau);
      if (morceau.length < TAILLE_MORCEAU) return new Blob(morceaux, { type: typeParExtension(chemin) });
    }
  },

  mail: {
    brancher: (entreprise: string, reglage: Reglage) => appel("mail_brancher", { entreprise, reglage }),
    compte: (entreprise: string) => appel("mail_compte", { entreprise }),
    comptes: (entreprise: string) => appel("mail_comptes", { entreprise }),
    debrancher: (entreprise: string) => appel("mail_debrancher", { entreprise }),
    dossiers: (entreprise: string) => appel("mail_dossiers", { entreprise }),
    liste: (entreprise: string, dossier: string, page: number, recherche?: string | null) =>
      appel("mail_liste", { entreprise, dossier, page, recherche: recherche ?? null }),
    lire: (entreprise: string, dossier: string, uid: number) => appel("mail_lire", { entreprise, dossier, uid }),
    piece: (entreprise: string, dossier: string, uid: number, index: number) => appel("mail_piece", { entreprise, dossier, uid, index }),
    marquer: (entreprise: string, dossier: string, uid: number, lu: boolean) => appel("mail_marquer", { entreprise, dossier, uid, lu }),
    corbeille: (entreprise: string, dossier: string, uid: number, corbeille: string) =>
      appel("mail_corbeille", { entreprise, dossier, uid, corbeille }),
    envoyer: (entreprise: string, envoi: Envoi) => appel("mail_envoyer", { entreprise, envoi }),
    triLot: (entreprise: string, dossier: string, depuisUid: number | null, depuisDate: string | null, max: number) =>
      appel("mail_tri_lot", { entreprise, dossier, depuisUid, depuisDate, max }),
  },

  sauvegarde: {
    ouvrir: (slug: string, nom: string, chemin?: string | null) => appel("sauvegarde_ouvrir", { slug, nom, chemin: chemin ?? null }),
    texte: (id: string, nom: string, contenu: string) => appel("sauvegarde_texte", { id, nom, contenu }),
    /** `nom` is percent-encoded into its header; `compresser` false stores the entry as is. */
    ajouter: (id: string, nom: string, octets: ArrayBuffer, compresser = true) =>
      appelOctets("sauvegarde_ajouter", octets, { id, nom: encodeURIComponent(nom), compresser: compresser ? "1" : "0" }),
    fermer: (id: string) => appel("sauvegarde_fermer", { id }),
    annuler: (id: string) => appel("sauvegarde_annuler", { id }),
    ranger: (slug: string, prefixe: string, garder: number) => appel("sauvegarde_ranger", { slug, prefixe, garder }),
    dossier: (slug: string) => appel("sauvegarde_dossier", { slug }),
    locales: (slug: string) => appel("sauvegardes_locales", { slug }),
  },

  /** Built-in commands of the shell's modules. */
  systeme: {
    message: (options: OptionsMessage) => appel("plugin:dialog|message", options),
    enregistrer: (options: OptionsEnregistrer) => appel("plugin:dialog|save", options),
    choisir: (options: OptionsOuvrir) => appel("plugin:dialog|open", options),
    ouvrirChemin: (path: string) => appel("plugin:opener|open_path", { path }),
    ouvrirUrl: (url: string) => appel("plugin:opener|open_url", { url }),
    version: () => appel("plugin:app|version", rien),
    notifier: (options: OptionsNotification) => appel("plugin:notification|notify", { options }),
    notificationsPermises: () => appel("plugin:notification|is_permission_granted", rien),
    demanderNotifications: () => appel("plugin:notification|request_permission", rien),
    chercherMiseAJour: () => appel("plugin:updater|check", rien),
    installerMiseAJour: (rid: number) => appel("plugin:updater|download_and_install", { rid }),
    redemarrer: () => appel("plugin:process|restart", rien),
  },
};
