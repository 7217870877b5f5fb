// The creation page: the user describes a post, the engine writes it (steps followed live, images
// previewed as they appear), and its delivery fills the composer below, ready to be saved. Follow-ups
// continue the same engine session. The page stays mounted while the user visits others.
import { useEffect, useRef, useState } from "react";
import { commandesNatives, nomFichier, useLignes } from "../donnees";
import { agirAvecToast, confirmer, Page, toast, useContexte, useIntention } from "../kit";
import { promptPost, resumeDemande, type Demande } from "../posts/demandes";
import type { Post } from "../donnees/lignes";
import { Composeur, estCheminLocal, type PontComposeur } from "./composeur";
import { EncartCreation } from "./creer/EncartCreation";
import { remplissageDeLivraison } from "./creer/remplissage";
import { useGeneration } from "./creer/useGeneration";
import { montrerDansCalendrier } from "../posts/focus";
import { datePost } from "../posts/statuts";
import styles from "./creer/creer.module.css";

export const DEJA_EN_COURS = "Vestrio écrit déjà un post : attends la fin ou arrête-le.";
const EXTENSIONS_VIDEOS = ["mp4", "mov", "m4v"];

type Cible = { postId: string } | { jour: string } | null;

/** The kept span of a video, as a sentence appended to the subject. */
export function phraseMorceau(debut: string, fin: string): string {
  if (!debut.trim() && !fin.trim()) return "";
  return `\n\nMorceau de la vidéo à garder : de ${debut.trim() || "0:00"} à ${fin.trim() || "la fin"} (le reste est coupé).`;
}

export default function Creer({ demande }: { demande?: string }) {
  const { entreprise, aller } = useContexte();
  const marque = entreprise?.slug ?? "";
  const g = useGeneration(marque);
  const [sujet, setSujet] = useState("");
  const [format, setFormat] = useState("carrousel");
  const [langue, setLangue] = useState("fr");
  const [cle, setCle] = useState(0);
  const [cible, setCible] = useState<Cible>(null);
  const [videos, setVideos] = useState<string[]>([]);
  const [span, setSpan] = useState({ debut: "", fin: "" });
  const pont = useRef<PontComposeur | null>(null);

  useEffect(() => {
    if (!entreprise) return;
    void commandesNatives.preparerMarque(entreprise.slug, entreprise.nom, String(entreprise.description ?? "")).catch(() => null);
  }, [entreprise]);

  const occupeRef = useRef(g.occupe);
  useEffect(() => {
    occupeRef.current = g.occupe;
  }, [g.occupe]);
  useEffect(() => {
    if (!demande) return;
    const nouvelleCible: Cible = demande.startsWith("post:")
      ? { postId: demande.slice(5) }
      : demande.startsWith("jour:")
        ? { jour: demande.slice(5) }
        : null;
    if (!nouvelleCible) {
      setSujet(demande);
      return;
    }
    if (occupeRef.current) {
      toast(DEJA_EN_COURS);
      return;
    }
    setCible(nouvelleCible);
    setCle((c) => c + 1);
  }, [demande]);

  const postId = cible && "postId" in cible ? cible.postId : null;
  const { lignes: posts } = useLignes<Post>("posts", postId ? entreprise?.id : null, {
    filtre: (q) => q.eq("id", postId),
    cle: postId ?? "",
  });
  const post = postId ? (posts.find((p) => p.id === postId) ?? null) : null;
  useEffect(() => {
    if (post) setSujet((s) => s || post.titre);
  }, [post]);

  const briefFormat = g.briefEnvoye?.format ?? format;
  const livraison = g.livraison;
  const cleLivraison = livraison ? `${livraison.chemin}|${livraison.date}` : "";
  const remplirRef = useRef({ briefFormat, sujet });
  useEffect(() => {
    remplirRef.current = { briefFormat, sujet };
  });
  useEffect(() => {
    if (!livraison) return;
    pont.current?.remplir(remplissageDeLivraison(livraison, remplirRef.current.briefFormat, remplirRef.current.sujet));
    // each new delivery path or date fills the composer once
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [cleLivraison]);

  const generer = () => {
    const reseaux = pont.current?.reseaux ?? [];
    const photos = (pont.current?.medias ?? []).filter(estCheminLocal);
    if (reseaux.length === 0) {
      toast("Choisis au moins un réseau (étape 1)");
      return;
    }
    const joints = format === "video" ? videos : [];
    if (!sujet.trim() && photos.length === 0 && joints.length === 0) {
      toast("Dis à Vestrio de quoi parle le post");
      return;
    }
    const requete: Demande = { reseaux, format, langue };
    const images = [...joints, ...photos];
    const texte = format === "video" ? `${sujet}${phraseMorceau(span.debut, span.fin)}` : sujet;
    void g.generer(promptPost(texte, requete, images), { type: "moi", texte: sujet.trim(), images }, requete);
  };

  const relancer = (texte: string) => {
    const dejaLivrees = new Set(livraison?.images ?? []);
    const images = (pont.current?.medias ?? []).filter((m) => estCheminLocal(m) && !dejaLivrees.has(m));
    if (!texte.trim() && images.length === 0) return;
    let message = texte.trim();
    if (g.briefEnvoye) message += `\n\n(Rappel : ${resumeDemande(g.briefEnvoye)} Rien d'autre.)`;
    if (images.length) message += `\n\nImages jointes (dans ./uploads) : ${images.map(nomFichier).join(", ")}`;
    void g.relancer(message, { type: "moi", texte: texte.trim(), images });
  };

  const joindreVideos = async () => {
    await agirAvecToast(async () => {
      const choix = await commandesNatives.systeme.choisir({
        multiple: true,
        filters: [{ name: "Vidéos", extensions: EXTENSIONS_VIDEOS }],
      });
      const chemins = Array.isArray(choix) ? choix : typeof choix === "string" ? [choix] : [];
      if (!chemins.length) return;
      setVideos(await commandesNatives.ajouterImages(marque, chemins));
    });
  };

  const neuf = () => {
    setCible(null);
    setCle((c) => c + 1);
  };
  // "Nouveau post" from the create menu: a fresh composer, unless a post is being written.
  useIntention("post", () => {
    if (occupeRef.current) toast(DEJA_EN_COURS);
    else neuf();
  });
  const toutEffacer = async () => {
    if (!(await confirmer("Effacer ce post et repartir de zéro ?"))) return;
    g.nouveauBrief();
    setSujet("");
    neuf();
  };

  const enAttenteDuPost = postId !== null && post === null;
  const nouveau = postId === null;
  const effacable = nouveau && (sujet.trim() !== "" || g.bulles.length > 0) && !g.occupe;

  return (
    <Page
      titre="Créer un post"
      classe={styles.page}
      actions={
        effacable ? (
          <button type="button" className={styles.lien} onClick={() => void toutEffacer()}>
            Tout effacer
          </button>
        ) : undefined
      }
    >
      {enAttenteDuPost ? (
        <div className={styles.cadreVide} data-testid="creer-attente" />
      ) : (
        <Composeur
          key={cle}
          post={post}
          jour={cible && "jour" in cible ? cible.jour : undefined}
          pont={pont}
          occupe={g.occupe}
          version={g.version}
          encart={(reseaux, medias) => (
            <EncartCreation
              generation={g}
              reseaux={reseaux}
              medias={medias}
              sujet={sujet}
              onSujet={setSujet}
              format={format}
              onFormat={setFormat}
              langue={langue}
              onLangue={setLangue}
              videos={videos}
              onJoindreVideos={() => void joindreVideos()}
              debutVideo={span.debut}
              finVideo={span.fin}
              onSpan={(debut, fin) => setSpan({ debut, fin })}
              onGenerer={generer}
              onRelancer={relancer}
            />
          )}
          onEnregistre={(sauve) => {
            montrerDansCalendrier(sauve.id, datePost(sauve));
            g.nouveauBrief();
            setSujet("");
            neuf();
            aller("posts", "calendrier");
          }}
          onRetour={
            nouveau
              ? undefined
              : () => {
                  neuf();
                  aller("posts", "liste");
                }
          }
        />
      )}
    </Page>
  );
}
