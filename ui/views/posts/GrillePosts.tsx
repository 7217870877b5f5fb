// The month or week calendar of the posts, where a post is moved by dragging it onto a day.
import { useState } from "react";
import type { Post } from "../../donnees/lignes";
import { agirAvecToast, Bouton, Icone, jourIso, SegmentPeriode, toast, useVue } from "../../kit";
import {
  decaler,
  JOURS_SEMAINE,
  joursAffiches,
  MAX_PAR_JOUR,
  moisCourt,
  postsParJour,
  postsSansDate,
  titreCalendrier,
  type VueCalendrier,
} from "./calendrier";
import { deplacerPost } from "./ecritures";
import { prendreFocus, type FocusCalendrier } from "../../posts/focus";
import { PucePost } from "./PucePost";
import { STATUTS } from "../../posts/statuts";
import { useGlisser } from "./useGlisser";
import styles from "./Posts.module.css";

interface ProprietesGrille {
  entrepriseId: string;
  posts: Post[];
  onOuvrir: (post: Post) => void;
  onNouveau: (jour: string) => void;
}

function lireJour(iso: string): Date {
  const [a, m, j] = iso.split("-").map(Number);
  return new Date(a, m - 1, j);
}

export function GrillePosts({ entrepriseId, posts, onOuvrir, onNouveau }: ProprietesGrille) {
  const [focus] = useState<FocusCalendrier | null>(prendreFocus);
  const [vueLue, setVue] = useVue("posts-cal", "mois");
  const vue: VueCalendrier = vueLue === "semaine" ? "semaine" : "mois";
  const [curseur, setCurseur] = useState(() => (focus?.date ? new Date(focus.date) : new Date()));

  const deposer = (post: Post, jour: string) =>
    agirAvecToast(async () => {
      const message = await deplacerPost(entrepriseId, post, lireJour(jour));
      if (message) toast(message);
    });
  const { saisir, fantome, cible, apresGlisser } = useGlisser((post, jour) => void deposer(post, jour));

  const jours = joursAffiches(vue, curseur);
  const parJour = postsParJour(posts);
  const sansDate = postsSansDate(posts);
  const aujourdhui = jourIso();
  const ouvrir = (post: Post) => {
    if (!apresGlisser()) onOuvrir(post);
  };
  const puce = (post: Post) => (
    <PucePost key={post.id} post={post} enAvant={post.id === focus?.id} onOuvrir={() => ouvrir(post)} onSaisir={(e) => saisir(post, e)} />
  );

  return (
    <div className={styles.calendrier}>
      <div className={styles.barreCalendrier}>
        <div className={styles.navigation}>
          <Bouton
            taille="petit"
            aria-label={vue === "mois" ? "Mois précédent" : "Semaine précédente"}
            onClick={() => setCurseur(decaler(vue, curseur, -1))}
          >
            <Icone nom="gauche" taille={16} />
          </Bouton>
          <Bouton
            taille="petit"
            aria-label={vue === "mois" ? "Mois suivant" : "Semaine suivante"}
            onClick={() => setCurseur(decaler(vue, curseur, 1))}
          >
            <Icone nom="droite" taille={16} />
          </Bouton>
          <Bouton taille="petit" onClick={() => setCurseur(new Date())}>
            Aujourd'hui
          </Bouton>
          <h2 className={styles.titreCalendrier}>{titreCalendrier(vue, curseur)}</h2>
        </div>
        <div className={styles.legende}>
          {STATUTS.map((s) => (
            <span key={s.id}>
              <i style={{ background: s.couleur }} />
              {s.nom}
            </span>
          ))}
        </div>
        <SegmentPeriode
          valeur={vue}
          options={[
            { id: "mois", nom: "Mois" },
            { id: "semaine", nom: "Semaine" },
          ]}
          onChange={setVue}
        />
      </div>

      {sansDate.length > 0 && (
        <div className={styles.sansDate}>
          <span className={styles.sansDateTitre}>
            Sans date · {sansDate.length} <span className="doux">Glisse-les sur un jour</span>
          </span>
          <div className={styles.sansDatePuces}>{sansDate.map(puce)}</div>
        </div>
      )}

      <div className={`${styles.grille} ${vue === "semaine" ? styles.grilleSemaine : ""}`}>
        {JOURS_SEMAINE.map((j) => (
          <div key={j} className={styles.enteteJour}>
            {j}
          </div>
        ))}
        {jours.map((d) => {
          const cle = jourIso(d);
          const duJour = parJour.get(cle) ?? [];
          const max = MAX_PAR_JOUR[vue];
          const autres = duJour.length - max;
          const dehors = vue === "mois" && d.getMonth() !== curseur.getMonth();
          const classes = [styles.jour, dehors && styles.dehors, cle === aujourdhui && styles.aujourdhui, cle === cible && styles.cible];
          return (
            <div key={cle} className={classes.filter(Boolean).join(" ")} data-jour={cle}>
              <div className={styles.teteJour}>
                <span className={styles.numero}>{d.getDate() === 1 ? `${d.getDate()} ${moisCourt(d)}` : d.getDate()}</span>
                {cle >= aujourdhui && (
                  <button
                    type="button"
                    className={styles.plusJour}
                    aria-label="Nouveau post ce jour-là"
                    title="Nouveau post ce jour-là"
                    onClick={() => onNouveau(cle)}
                  >
                    <Icone nom="plus" taille={14} />
                  </button>
                )}
              </div>
              <div className={styles.puces}>{duJour.slice(0, max).map(puce)}</div>
              {autres > 0 && (
                <button
                  type="button"
                  className={styles.autres}
                  onClick={() => {
                    setVue("semaine");
                    setCurseur(d);
                  }}
                >
                  + {autres} autre{autres > 1 ? "s" : ""}
                </button>
              )}
            </div>
          );
        })}
      </div>
      {fantome && (
        <div className={styles.fantome} style={{ left: fantome.x, top: fantome.y }}>
          {fantome.titre || "Sans titre"}
        </div>
      )}
    </div>
  );
}
