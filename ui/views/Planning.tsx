// The firm's shared calendar: events and due tasks of the whole team by day, week, team, month or as
// a list; series stored once and expanded for the period shown; dragging creates, moves and stretches.
import { useEffect, useMemo, useState } from "react";
import { useLignes } from "../donnees";
import type { Evenement, Tache } from "../donnees/lignes";
import {
  Bouton,
  decalerJourIso,
  Icone,
  jourParis,
  lundiIso,
  MenuActions,
  minutesParis,
  Page,
  SegmentPeriode,
  Squelette,
  useContexte,
  useIntention,
} from "../kit";
import { lireStockage, ecrireStockage } from "../plateforme/stockageLocal";
import type { Brouillon } from "./planning/ecritures";
import { Editeur } from "./planning/Editeur";
import { Grille, type ColonneGrille } from "./planning/Grille";
import { PanneauPlanning } from "./planning/PanneauPlanning";
import {
  bornesPeriode,
  decaler,
  elementTache,
  estGoogle,
  heureDe,
  jourDe,
  periodeDe,
  texteHeure,
  titrePeriode,
  TYPES,
  VUES_PLANNING,
} from "./planning/periodes";
import { developperRepetitions, type Occurrence } from "./planning/repetitions";
import { VueEquipe } from "./planning/VueEquipe";
import { VueListe } from "./planning/VueListe";
import { VueMois } from "./planning/VueMois";
import styles from "./planning/planning.module.css";

const CLE_PANNEAU = "planning-panneau-v4";

/** A new event on a Paris day "YYYY-MM-DD", by default at the next full Paris hour between 8:00 and 20:00. */
export function nouvelEvenement(
  date = jourParis(),
  debut?: number,
  fin?: number,
  membre?: string | null,
  preset: Partial<Brouillon> = {},
): Brouillon {
  const prochaine = Math.min(20 * 60, Math.max(8 * 60, (Math.floor(minutesParis(new Date()) / 60) + 1) * 60));
  const d = debut ?? prochaine;
  return {
    titre: "",
    type: "rdv",
    journee: false,
    lieu: "",
    note: "",
    assigne: membre ?? null,
    couleur: null,
    date,
    debut: texteHeure(d),
    fin: texteHeure(Math.min(fin ?? d + 60, 23 * 60 + 45)),
    freq: "",
    jusqua: "",
    ...preset,
  };
}

function brouillonDe(o: Occurrence): Brouillon {
  const s = o.serie;
  return {
    id: s.id,
    serie: s,
    titre: s.titre,
    type: s.type,
    journee: !!s.journee,
    lieu: s.lieu ?? "",
    note: s.note ?? "",
    assigne: s.assigne ?? null,
    couleur: s.couleur ?? null,
    date: jourDe(o),
    dateOccurrence: jourDe(o),
    debut: heureDe(o.debut),
    fin: o.fin ? heureDe(o.fin) : heureDe(new Date(new Date(o.debut).getTime() + 3_600_000).toISOString()),
    freq: s.repetition?.freq ?? "",
    jusqua: s.repetition?.jusqua ?? "",
  };
}

export default function PagePlanning({ ouvrirNouveau }: { ouvrirNouveau?: boolean }) {
  const { entreprise, membres, aller } = useContexte();
  const [vue, setVue] = useState("semaine");
  const [reference, setReference] = useState(jourParis);
  const [caches, setCaches] = useState<string[]>([]);
  const [membre, setMembre] = useState("");
  const [brouillon, setBrouillon] = useState<{ b: Brouillon; google: boolean } | null>(null);
  const [panneau, setPanneau] = useState(() => lireStockage(CLE_PANNEAU) === "1");
  const [maintenant, setMaintenant] = useState(() => new Date());
  useEffect(() => {
    const minuteur = setInterval(() => setMaintenant(new Date()), 60_000);
    return () => clearInterval(minuteur);
  }, []);
  useEffect(() => {
    if (ouvrirNouveau) setBrouillon({ b: nouvelEvenement(), google: false });
  }, [ouvrirNouveau]);
  useIntention("evenement", () => setBrouillon({ b: nouvelEvenement(), google: false }));

  const periode = periodeDe(vue, reference);
  const { debut, jours } = periode;
  const fin = decalerJourIso(debut, jours);
  const { de, a } = bornesPeriode(periode);
  const cle = `${vue}-${debut}`;
  const evenements = useLignes<Evenement>("evenements", entreprise?.id, {
    ordre: "debut",
    cle: `planning-${cle}`,
    filtre: (q) => q.lt("debut", a.toISOString()).or(`debut.gte."${de.toISOString()}",repetition.not.is.null`),
  });
  const taches = useLignes<Tache>("taches", entreprise?.id, {
    cle: `planning-${cle}`,
    colonnes: "id, titre, note, statut, echeance, assigne, priorite, ordre",
    filtre: (q) => q.gte("echeance", debut).lt("echeance", fin).neq("statut", "fait"),
  });
  const connexions = useLignes<{ type: string }>("connexions", entreprise?.id, { colonnes: "type" });
  const googleLie = connexions.lignes.some((c) => c.type.startsWith("google"));

  const tous = useMemo(
    () => [
      ...developperRepetitions(evenements.lignes, de, a),
      ...taches.lignes.filter((t) => t.echeance && t.statut !== "fait").map(elementTache),
    ],
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [evenements.lignes, taches.lignes, cle],
  );
  const genre = (o: Occurrence) => (estGoogle(o) ? "google" : TYPES.some((t) => t.id === o.type) ? o.type : "autre");
  // The shown items keep their identity across renders that change no filter (the clock's minute), so
  // the grids lay them out again only when they change.
  const visibles = useMemo(
    () => tous.filter((o) => !caches.includes(genre(o)) && (!membre || o.assigne === membre)),
    [tous, caches, membre],
  );
  const nbFiltres = caches.length + (membre ? 1 : 0);

  const ouvrir = (o: Occurrence) => {
    if (o.type === "tache" && o.id.startsWith("t-")) return aller("taches", o.id.slice(2));
    if (o.post_id) return aller("posts", o.post_id);
    setBrouillon({ b: brouillonDe(o), google: estGoogle(o) });
  };
  const nouvel = (jour: string, d?: number, f?: number, m?: string | null) =>
    setBrouillon({ b: nouvelEvenement(jour, d, f, m), google: false });
  const voirJour = (jour: string) => {
    setVue("jour");
    setReference(jour);
  };
  const basculerPanneau = () => {
    ecrireStockage(CLE_PANNEAU, panneau ? "0" : "1");
    setPanneau(!panneau);
  };

  const colonnes: ColonneGrille[] =
    vue === "jour"
      ? (() => {
          const duJour = visibles.filter((o) => jourDe(o) === debut);
          const avecItems = membres.filter((m) => duJour.some((o) => o.assigne === m.user_id));
          if (membre || avecItems.length < 2) return [{ jour: debut }];
          const cols: ColonneGrille[] = avecItems.map((m) => ({
            jour: debut,
            membre: m.user_id,
            titre: m.profils?.nom || "Ancien membre",
          }));
          if (duJour.some((o) => !o.assigne)) cols.push({ jour: debut, membre: null, titre: "Personne en particulier" });
          return cols;
        })()
      : Array.from({ length: 7 }, (_, i) => ({ jour: decalerJourIso(debut, i) }));

  const charge = evenements.charge && taches.charge;
  const rien = charge && evenements.lignes.length === 0 && taches.lignes.length === 0 && nbFiltres === 0;
  const quand = vue === "mois" ? "ce mois-ci" : vue === "jour" ? "ce jour-là" : vue === "liste" ? "sur cette période" : "cette semaine";
  const lundi = lundiIso(debut);
  const menuFiltres = [
    ...TYPES.map((t) => ({
      nom: `${t.court} · ${tous.filter((o) => genre(o) === t.id).length}`,
      actif: !caches.includes(t.id),
      action: () => setCaches(caches.includes(t.id) ? caches.filter((x) => x !== t.id) : [...caches, t.id]),
    })),
    {
      nom: `Agenda Google · ${tous.filter((o) => genre(o) === "google").length}`,
      actif: !caches.includes("google"),
      action: () => setCaches(caches.includes("google") ? caches.filter((x) => x !== "google") : [...caches, "google"]),
    },
    "-" as const,
    { nom: "Équipe : Toute l'équipe", actif: !membre, action: () => setMembre("") },
    ...membres.map((m) => ({
      nom: `Équipe : ${m.profils?.nom || "Ancien membre"}`,
      actif: membre === m.user_id,
      action: () => setMembre(m.user_id),
    })),
    ...(nbFiltres
      ? [
          "-" as const,
          {
            nom: "Tout afficher",
            action: () => {
              setCaches([]);
              setMembre("");
            },
          },
        ]
      : []),
  ];

  return (
    <Page
      titre="Planning"
      actions={
        <div className={styles.outils}>
          <SegmentPeriode valeur={vue} options={VUES_PLANNING.map((v) => ({ id: v.id, nom: v.nom }))} onChange={setVue} />
          <MenuActions libelle={`Filtres${nbFiltres ? ` ${nbFiltres}` : ""}`} titre="Filtres" taille="petit" items={menuFiltres} />
          <Bouton
            taille="petit"
            aria-label="Panneau"
            title={
              panneau ? "Masquer le panneau (mini-calendrier, à venir, tâches)" : "Afficher le panneau (mini-calendrier, à venir, tâches)"
            }
            onClick={basculerPanneau}
          >
            <Icone nom="grille" taille={16} />
          </Bouton>
          <Bouton variante="principal" icone="plus" onClick={() => setBrouillon({ b: nouvelEvenement(reference), google: false })}>
            Nouvel événement
          </Bouton>
        </div>
      }
    >
      <div className={styles.navigation}>
        <Bouton taille="petit" icone="gauche" aria-label="Période précédente" onClick={() => setReference(decaler(vue, reference, -1))} />
        <Bouton taille="petit" onClick={() => setReference(jourParis())}>
          Aujourd'hui
        </Bouton>
        <Bouton taille="petit" icone="droite" aria-label="Période suivante" onClick={() => setReference(decaler(vue, reference, 1))} />
        <h2 className={styles.titrePeriode}>{titrePeriode(vue, reference)}</h2>
      </div>
      {rien && (
        <div className={styles.bandeau}>
          <strong>Rien de prévu {quand}</strong>
          <span>Glisse sur la grille pour créer un événement, ou commence par un événement qui revient chaque semaine :</span>
          <Bouton
            taille="petit"
            onClick={() =>
              setBrouillon({
                b: nouvelEvenement(lundi, 9 * 60, 9 * 60 + 30, null, { titre: "Point d'équipe", type: "autre", freq: "semaine" }),
                google: false,
              })
            }
          >
            Point d'équipe chaque lundi
          </Bouton>
          {!googleLie && (
            <Bouton taille="petit" variante="discret" onClick={() => aller("connexions")}>
              Afficher mon agenda Google
            </Bouton>
          )}
        </div>
      )}
      <div className={panneau ? styles.avecPanneau : styles.sansPanneau}>
        <div className={styles.vue}>
          {vue === "equipe" ? (
            charge ? (
              <VueEquipe debut={debut} occurrences={visibles} membre={membre} ouvrir={ouvrir} nouvel={nouvel} />
            ) : (
              <Squelette lignes={4} />
            )
          ) : vue === "mois" ? (
            <VueMois reference={reference} occurrences={visibles} ouvrir={ouvrir} nouvel={(j) => nouvel(j)} voirJour={voirJour} />
          ) : vue === "liste" ? (
            charge ? (
              <VueListe debut={debut} occurrences={visibles} ouvrir={ouvrir} nouvel={() => nouvel(reference)} />
            ) : (
              <Squelette lignes={6} />
            )
          ) : (
            <Grille
              colonnes={colonnes}
              occurrences={visibles}
              maxJournee={vue === "jour" ? 6 : 3}
              ouvrir={ouvrir}
              nouvel={nouvel}
              voirJour={voirJour}
              maintenant={maintenant}
            />
          )}
        </div>
        {panneau && (
          <PanneauPlanning
            reference={reference}
            setReference={setReference}
            debut={debut}
            fin={fin}
            caches={caches}
            membre={membre}
            genre={genre}
            ouvrir={ouvrir}
            googleLie={googleLie}
          />
        )}
      </div>
      {brouillon && <Editeur brouillon={brouillon.b} google={brouillon.google} onFermer={() => setBrouillon(null)} />}
    </Page>
  );
}
