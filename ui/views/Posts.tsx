// The firm's editorial calendar of social posts: a month or week calendar, or the list.
import { lazy, Suspense, useEffect, useState, type ComponentType } from "react";
import { useLignes } from "../donnees/useLignes";
import type { Post } from "../donnees/lignes";
import type { ReactNode } from "react";
import { agirAvecToast, Bouton, confirmer, MenuActions, Page, useContexte, Vide } from "../kit";
import { dupliquerPost, supprimerPost } from "./posts/ecritures";
import { GrillePosts } from "./posts/GrillePosts";
import { ListePosts } from "./posts/ListePosts";
import { NouvelleIdee } from "./posts/NouvelleIdee";
import { montrerDansCalendrier } from "../posts/focus";
import { datePost } from "../posts/statuts";
import styles from "./posts/Posts.module.css";

export { STATUTS, tonBadge, datePost } from "../posts/statuts";
export { changerStatutPost, lierEvenement, dupliquerPost, supprimerPost } from "./posts/ecritures";
export { montrerDansCalendrier } from "../posts/focus";
export { ResultatsPost } from "./posts/ResultatsPost";
export { VignettePost } from "./posts/VignettePost";

type Vue = "calendrier" | "liste";

interface ProprietesComposeur {
  post?: Post | null;
  jour?: string;
  onEnregistre?: (post: Post) => void;
  onRetour?: () => void;
  actions?: ReactNode;
}

// Posts open here in the composer, loaded when first opened; a firm without the creation engine also
// writes its new posts here.
const MODULE_COMPOSEUR = Object.values(import.meta.glob<{ Composeur: ComponentType<ProprietesComposeur> }>("./composeur/index.ts"))[0];
const Composeur = MODULE_COMPOSEUR ? lazy(() => MODULE_COMPOSEUR().then((m) => ({ default: m.Composeur }))) : null;

type Edition = { post: Post | null; jour?: string };

/** The view shown last, where going back to the posts lands. */
let derniereVue: Vue = "calendrier";

type Demande = { vue: Vue } | { nouveau: string | null } | { post: string };

function lireParametre(ouvrir: string | undefined): Demande {
  if (!ouvrir) return { vue: "calendrier" };
  if (ouvrir === "calendrier" || ouvrir === "liste") return { vue: ouvrir };
  if (ouvrir === "nouveau") return { nouveau: null };
  if (ouvrir.startsWith("nouveau:")) return { nouveau: ouvrir.slice("nouveau:".length) || null };
  return { post: ouvrir };
}

export default function Posts({ ouvrir }: { ouvrir?: string }) {
  const { entreprise, aller, voit } = useContexte();
  const e = entreprise?.id ?? null;
  const { lignes: posts, charge } = useLignes<Post>("posts", e, { ordre: "updated_at", desc: true });
  const [idee, setIdee] = useState(false);
  const [edition, setEdition] = useState<Edition | null>(null);
  // With the engine, new posts are written on the creation page; without it, in the composer here.
  const ici = !voit("creer") && Composeur !== null;
  const demande = lireParametre(ouvrir);
  const vue = "vue" in demande ? demande.vue : derniereVue;

  useEffect(() => {
    if ("vue" in demande) derniereVue = demande.vue;
  });

  const ouvrirPost = (post: Post) => setEdition({ post });
  const nouveau = (jour?: string | null) =>
    ici ? setEdition({ post: null, jour: jour ?? undefined }) : aller("creer", jour ? `jour:${jour}` : null);

  const demandeNouveau = "nouveau" in demande ? demande.nouveau : undefined;
  const demandePost = "post" in demande ? demande.post : null;
  const trouve = demandePost ? posts.find((p) => p.id === demandePost) : undefined;
  useEffect(() => {
    if (demandeNouveau === undefined) return;
    if (ici) setEdition({ post: null, jour: demandeNouveau ?? undefined });
    else aller("creer", demandeNouveau ? `jour:${demandeNouveau}` : null);
  }, [demandeNouveau, aller, ici]);
  const edite = edition ?? (trouve ? { post: trouve } : null);

  if (demandePost && charge && !trouve) {
    return (
      <Page titre="Posts">
        <Vide
          icone="posts"
          titre="Ce post n'existe plus"
          texte="Il a peut-être été supprimé par quelqu'un de l'équipe."
          action={<Bouton onClick={() => aller("posts", derniereVue)}>Revenir aux posts</Bouton>}
        />
      </Page>
    );
  }
  if (!e) return null;
  if (edite && Composeur) {
    const retour = () => {
      setEdition(null);
      aller("posts", derniereVue);
    };
    const ouvert = edite.post;
    const dupliquer = (post: Post) => agirAvecToast(async () => setEdition({ post: await dupliquerPost(e, post) }), "Post dupliqué");
    const supprimer = async (post: Post) => {
      if (!(await confirmer("Supprimer ce post pour toute l'équipe ?"))) return;
      if (await agirAvecToast(() => supprimerPost(e, post), "Post supprimé")) retour();
    };
    // The composer stands where the page stood, with the page's margins.
    return (
      <Suspense fallback={null}>
        <div className="page">
          <Composeur
            key={ouvert?.id ?? "nouveau"}
            post={ouvert}
            jour={edite.jour}
            onRetour={retour}
            actions={
              ouvert && (
                <MenuActions
                  items={[
                    { nom: "Dupliquer", icone: "copier", action: () => void dupliquer(ouvert) },
                    { nom: "Supprimer le post", icone: "poubelle", danger: true, action: () => void supprimer(ouvert) },
                  ]}
                />
              )
            }
            onEnregistre={(post) => {
              montrerDansCalendrier(post.id, datePost(post));
              setEdition(null);
              aller("posts", "calendrier");
            }}
          />
        </div>
      </Suspense>
    );
  }

  return (
    <Page
      titre={vue === "liste" ? "Mes posts" : "Calendrier des posts"}
      classe={styles.page}
      actions={
        <>
          <Bouton variante="principal" icone="plus" onClick={() => nouveau()}>
            Nouveau post
          </Bouton>
          <MenuActions items={[{ nom: "Noter une idée", icone: "crayon", action: () => setIdee(true) }]} />
        </>
      }
    >
      {vue === "liste" ? (
        <ListePosts posts={posts} charge={charge} onOuvrir={ouvrirPost} onNouveau={() => nouveau()} />
      ) : (
        <GrillePosts entrepriseId={e} posts={posts} onOuvrir={ouvrirPost} onNouveau={nouveau} />
      )}
      {idee && <NouvelleIdee entrepriseId={e} onFermer={() => setIdee(false)} />}
    </Page>
  );
}
