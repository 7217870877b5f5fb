// The relay of post requests made on a phone: each pass closes the requests that will never be made,
// takes the oldest waiting one (the server gives it to one desktop only), copies its files into the
// brand's uploads, has the engine write the post, and files the delivery as a post to validate.
import type { SupabaseClient } from "@supabase/supabase-js";
import { appelRpc } from "../../donnees/rpc";
import { commandesNatives } from "../../donnees/commandesNatives";
import { SEAU } from "../../donnees/constantes";
import { extensionNettoyee, texteErreur } from "../../donnees/fichiers";
import { valeurDe, valeurOu } from "../../donnees/reponse";
import type { DemandePost } from "../../donnees/lignes";
import type { Livraison } from "../../donnees/typesNatifs";
import { formatPost, reseauPost, type Demande } from "../../posts/demandes";
import { ANNULEE, DELAI_CREATION_MS, lancerCreation } from "../../posts/lancement";
import { runEnCours } from "../../posts/runs";

export const ECRIT_DEPUIS_TELEPHONE = "Vestrio écrit un post demandé depuis le téléphone";
export const POST_PRET = "Post du téléphone prêt : il attend dans Posts, à valider";
export const SANS_LIVRAISON = "Vestrio a terminé sans livrer le post. Réessaie avec une idée plus précise.";
export const ECHEC_ORDINATEUR = "Vestrio n'a pas pu écrire le post sur l'ordinateur : ";

const LONGUEUR_TITRE = 80;
const LONGUEUR_REPONSE = 220;
const LONGUEUR_ERREUR = 500;
const VERIFICATION_MS = 10_000;
const PAUSE_SUIVANTE_MS = 500;

export interface FirmeRelais {
  id: string;
  slug: string;
  nom: string;
  description: string;
}

export interface OptionsPartage {
  titre: string;
  reseaux: string[];
  format: string;
  statut: "a_valider";
}

export type Partager = (entrepriseId: string, livraison: Livraison, options: OptionsPartage) => Promise<{ id: string }>;

export interface OptionsRelais {
  client: SupabaseClient;
  firme: FirmeRelais;
  /** Gives the function that files a delivery as a post (loaded when first needed). */
  partager: () => Promise<Partager>;
  annoncer: (texte: string) => void;
  delai?: number;
  verification?: number;
}

export interface Relais {
  passe: () => Promise<void>;
  arreter: () => void;
}

/** The engine request a phone row asks for: known networks (else Instagram), a known format ("post" is one
 * image, anything else a carousel), in French. */
export function demandeDeLigne(ligne: Pick<DemandePost, "reseaux" | "format">): Demande {
  const reseaux = (ligne.reseaux ?? []).filter((r) => reseauPost(r));
  const format = ligne.format && formatPost(ligne.format) ? ligne.format : ligne.format === "post" ? "image" : "carrousel";
  return { reseaux: reseaux.length ? reseaux : ["instagram"], format, langue: "fr" };
}

export function titreDeLIdee(idee: string): string {
  return [...(idee.trim().split("\n")[0] ?? "")].slice(0, LONGUEUR_TITRE).join("");
}

/** The upload name of the k-th attached file (from 1): its extension kept to a–z and 0–9, "mp4" when none is left. */
export function nomTelephone(demandeId: string, k: number, chemin: string): string {
  return `telephone-${demandeId.slice(0, 8)}-${k}.${extensionNettoyee(chemin, "mp4")}`;
}

/** The text the phone shows for a run that delivered nothing. */
export function texteSansLivraison(erreur: string | null, reponse: string | null): string {
  if (erreur) return erreur;
  if (!reponse) return SANS_LIVRAISON;
  const caracteres = [...reponse];
  const cite = caracteres.slice(0, LONGUEUR_REPONSE).join("") + (caracteres.length > LONGUEUR_REPONSE ? "…" : "");
  return `Vestrio n'a pas livré le post. Il a répondu : « ${cite} »`;
}

const couper = (texte: string) => [...texte].slice(0, LONGUEUR_ERREUR).join("");

export function creerRelais({
  client,
  firme,
  partager,
  annoncer,
  delai = DELAI_CREATION_MS,
  verification = VERIFICATION_MS,
}: OptionsRelais): Relais {
  let arrete = false;
  let enCours = false;
  let suivante: ReturnType<typeof setTimeout> | undefined;

  const demandes = () => client.from("demandes_posts");

  async function ecrire(id: string, champs: Partial<DemandePost>): Promise<void> {
    try {
      valeurDe(await demandes().update(champs).eq("id", id).eq("entreprise_id", firme.id));
    } catch (e) {
      console.error("relais posts", texteErreur(e));
    }
  }

  async function statutDe(id: string): Promise<string | null> {
    const data = valeurOu(await demandes().select("statut").eq("id", id).maybeSingle(), null);
    return (data as { statut?: string } | null)?.statut ?? null;
  }

  async function copierFichiers(ligne: DemandePost): Promise<string[]> {
    const chemins: string[] = [];
    for (const [i, chemin] of (ligne.fichiers ?? []).entries()) {
      const data = valeurOu(await client.storage.from(SEAU).download(chemin), null);
      if (!data) continue;
      chemins.push(await commandesNatives.ecrireUpload(firme.slug, nomTelephone(ligne.id, i + 1, chemin), await data.arrayBuffer()));
    }
    return chemins;
  }

  async function executer(ligne: DemandePost): Promise<void> {
    const demande = demandeDeLigne(ligne);
    const annulation = new AbortController();
    const veille = setInterval(() => {
      void statutDe(ligne.id).then((s) => {
        if (s === "annulee") annulation.abort();
      });
    }, verification);
    annoncer(ECRIT_DEPUIS_TELEPHONE);
    try {
      await commandesNatives.preparerMarque(firme.slug, firme.nom, firme.description).catch(() => null);
      const images = await copierFichiers(ligne);
      const issue = await lancerCreation(firme.slug, ligne.idee, demande, annulation.signal, delai, images);
      if (annulation.signal.aborted || issue.erreur === ANNULEE) return;
      // The phone may have cancelled between two checks: its status is never overwritten.
      if ((await statutDe(ligne.id)) === "annulee") return;
      if (!issue.livraison) {
        await ecrire(ligne.id, { statut: "erreur", erreur: couper(texteSansLivraison(issue.erreur, issue.reponse)) });
        return;
      }
      const post = await (
        await partager()
      )(firme.id, issue.livraison, {
        titre: titreDeLIdee(ligne.idee),
        reseaux: demande.reseaux,
        format: demande.format,
        statut: "a_valider",
      });
      await ecrire(ligne.id, { statut: "prete", post_id: post.id, erreur: null });
      annoncer(POST_PRET);
    } catch (e) {
      await ecrire(ligne.id, { statut: "erreur", erreur: couper(ECHEC_ORDINATEUR + texteErreur(e)) });
    } finally {
      clearInterval(veille);
    }
  }

  async function passe(): Promise<void> {
    if (arrete || enCours || runEnCours()) return;
    enCours = true;
    let faite = false;
    try {
      await appelRpc("demandes_posts_echues", { e: firme.id }, client);
      const data = valeurDe(
        await demandes()
          .select("id")
          .eq("entreprise_id", firme.id)
          .eq("statut", "en_attente")
          .order("created_at", { ascending: true })
          .limit(1),
      );
      const premiere = (data as { id: string }[] | null)?.[0];
      if (!premiere || arrete) return;
      const prises = await appelRpc<DemandePost[] | null>("demande_post_prendre", { d: premiere.id }, client);
      const ligne = prises?.[0];
      if (!ligne) return;
      faite = true;
      await executer(ligne);
    } catch (e) {
      console.error("relais posts", texteErreur(e));
    } finally {
      enCours = false;
      if (faite && !arrete) suivante = setTimeout(() => void passe(), PAUSE_SUIVANTE_MS);
    }
  }

  return {
    passe,
    arreter: () => {
      arrete = true;
      clearTimeout(suivante);
    },
  };
}
