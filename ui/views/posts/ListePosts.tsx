// Every post as a list, with the key figures of the editorial calendar.
import type { Post } from "../../donnees/lignes";
import {
  Badge,
  Bouton,
  Cellule,
  confirmer,
  dateCourte,
  heureCourte,
  LigneStats,
  nombreFr,
  Tableau,
  toast,
  useContexte,
  useNomMembre,
  Vide,
  type ActionTableau,
  type Colonne,
} from "../../kit";
import { IconeReseau } from "../../posts/apercus";
import { dupliquerPost, supprimerPost } from "./ecritures";
import { apercuLegende, chiffresListe } from "./liste";
import { datePost, STATUTS, statutDe, tonBadge } from "../../posts/statuts";
import { VignettePost } from "./VignettePost";
import styles from "./Posts.module.css";

interface ProprietesListe {
  posts: Post[];
  charge: boolean;
  onOuvrir: (post: Post) => void;
  onNouveau: () => void;
}

const rangStatut = (p: Post) => STATUTS.indexOf(statutDe(p.statut));

/** Duplicates and deletes the selected posts, one after the other. */
function useActions(onOuvrir: (post: Post) => void): ActionTableau<Post>[] {
  const { entreprise } = useContexte();
  const e = entreprise?.id ?? "";
  return [
    {
      nom: "Dupliquer",
      icone: "copier",
      action: async (choisis) => {
        const copies = [];
        for (const post of choisis) copies.push(await dupliquerPost(e, post));
        toast(copies.length > 1 ? `${nombreFr(copies.length)} posts dupliqués` : "Post dupliqué");
        if (copies.length === 1) onOuvrir(copies[0]);
      },
    },
    {
      nom: "Supprimer",
      icone: "poubelle",
      danger: true,
      action: async (choisis) => {
        const question =
          choisis.length > 1
            ? `Supprimer ces ${nombreFr(choisis.length)} posts pour toute l'équipe ?`
            : "Supprimer ce post pour toute l'équipe ?";
        if (!(await confirmer(question))) return;
        for (const post of choisis) await supprimerPost(e, post);
        toast(choisis.length > 1 ? `${nombreFr(choisis.length)} posts supprimés` : "Post supprimé");
      },
    },
  ];
}

export function ListePosts({ posts, charge, onOuvrir, onNouveau }: ProprietesListe) {
  const nomMembre = useNomMembre();
  const actions = useActions(onOuvrir);
  const { aValider, programmes, publies30, prochaine } = chiffresListe(posts);
  const colonnes: Colonne<Post>[] = [
    {
      titre: "Post",
      rendu: (p) => <Cellule vignette={<VignettePost post={p} />} titre={p.titre || "Sans titre"} sous={apercuLegende(p.legende)} />,
      tri: (p) => (p.titre ?? "").toLowerCase(),
    },
    {
      titre: "Réseaux",
      rendu: (p) => (
        <span className={styles.reseauxListe}>
          {(p.reseaux ?? []).map((r) => (
            <IconeReseau key={r} id={r} />
          ))}
        </span>
      ),
    },
    { titre: "Statut", rendu: (p) => <Badge ton={tonBadge(p.statut)}>{statutDe(p.statut).nom}</Badge>, tri: rangStatut },
    {
      titre: "Date",
      rendu: (p) => {
        const d = datePost(p);
        return d ? `${dateCourte(d)} · ${heureCourte(d)}` : <span className="doux">Pas de date</span>;
      },
      tri: (p) => {
        const d = datePost(p);
        return d ? new Date(d).getTime() : null;
      },
    },
    { titre: "Par", rendu: (p) => nomMembre(p.cree_par) || "—" },
  ];
  return (
    <>
      <LigneStats
        items={[
          {
            label: "À valider",
            valeur: nombreFr(aValider),
            detail: aValider ? "en attente de l'équipe" : "rien en attente",
            ton: aValider ? "orange" : undefined,
          },
          { label: "Programmés", valeur: nombreFr(programmes) },
          { label: "Publiés sur 30 jours", valeur: nombreFr(publies30) },
          prochaine
            ? {
                label: "Prochaine publication",
                valeur: `${dateCourte(prochaine.programme_le)} · ${heureCourte(prochaine.programme_le!)}`,
                detail: prochaine.titre,
                onClick: () => onOuvrir(prochaine),
              }
            : { label: "Prochaine publication", valeur: "—" },
        ]}
      />
      <Tableau
        lignes={posts}
        colonnes={colonnes}
        cle={(p) => p.id}
        charge={charge}
        recherche={(p) => `${p.titre} ${p.legende} ${p.format ?? ""}`}
        filtres={STATUTS.map((s) => ({ id: s.id, nom: s.pluriel, test: (p: Post) => statutDe(p.statut).id === s.id }))}
        triInitial={{ col: 3, desc: true }}
        unite={["post", "posts"]}
        onLigne={onOuvrir}
        actions={actions}
        vide={
          <Vide
            icone="posts"
            titre="Aucun post ici"
            texte="Écris ton premier post : il apparaîtra dans le calendrier et ici."
            action={
              <Bouton variante="principal" icone="plus" onClick={onNouveau}>
                Nouveau post
              </Bouton>
            }
          />
        }
      />
    </>
  );
}
