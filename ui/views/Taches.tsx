// The firm's shared to-do list: tasks on boards with their own columns, seen as a list, a board or a
// month, filtered and sorted; one task opens in a drawer where it is edited and discussed.
import { useEffect, useMemo, useRef, useState } from "react";
import { useLignes } from "../donnees";
import type { CommentaireTache, Tache, TableauTaches } from "../donnees/lignes";
import {
  Bouton,
  Icone,
  jourIso,
  MenuActions,
  Page,
  SegmentPeriode,
  useContexte,
  useIntention,
  useJourCourant,
  useNomMembre,
  useVue,
} from "../kit";
import { CalendrierTaches } from "./taches/CalendrierTaches";
import { supprimerTableau, type Atelier } from "./taches/ecritures";
import { FormulaireTableau, FormulaireTache } from "./taches/FormulaireTache";
import { Kanban } from "./taches/Kanban";
import { ListeTaches } from "./taches/ListeTaches";
import {
  COLONNES_DEFAUT,
  dansPortee,
  estFaiteAncienne,
  FILTRES_TACHES,
  filtrerTaches,
  indexerTaches,
  modeMulti,
  TRIS_TACHES,
  type Filtres,
} from "./taches/regles";
import { TiroirTache } from "./taches/TiroirTache";
import styles from "./taches/taches.module.css";

const VUES = [
  { id: "liste", nom: "Liste" },
  { id: "tableau", nom: "Tableau" },
  { id: "calendrier", nom: "Calendrier" },
];

export const libelleTableau = (t: TableauTaches) => (t.icone ? `${t.icone} ${t.nom}` : t.nom);

export interface ProprietesPageTaches {
  ouvrirNouveau?: boolean;
  ouvrir?: string;
}

export default function PageTaches({ ouvrirNouveau, ouvrir }: ProprietesPageTaches) {
  const { entreprise, profil, session, membres } = useContexte();
  const moi = session?.user?.id ?? profil?.id;
  const nomMembre = useNomMembre();
  const taches = useLignes<Tache>("taches", entreprise?.id, { ordre: "ordre" });
  const tableaux = useLignes<TableauTaches>("tableaux", entreprise?.id, { ordre: "ordre" });
  const commentaires = useLignes<CommentaireTache>("tache_commentaires", entreprise?.id, { ordre: "created_at" });
  const [porteeChoisie, setPortee] = useVue(`taches-tableau-${entreprise?.id ?? ""}`, "tous");
  const [vue, setVue] = useVue("taches-vue", "liste");
  const [tri, setTri] = useVue("taches-tri", "manuel");
  const [croissant, setCroissant] = useState(true);
  const [filtres, setFiltres] = useState<Filtres>({ filtre: "toutes", personne: "", etiquette: "", recherche: "" });
  const [formulaire, setFormulaire] = useState<{ echeance?: string } | null>(null);
  const [formTableau, setFormTableau] = useState<TableauTaches | "nouveau" | null>(null);
  const [ouverte, setOuverte] = useState<string | null>(null);
  const ouvrirFait = useRef(false);

  const liste = taches.lignes;
  const boards = tableaux.lignes;
  const aujourdhui = useJourCourant();
  const multi = useMemo(() => modeMulti(liste), [liste]);
  const portee =
    vue === "tableau" && porteeChoisie === "tous"
      ? "general"
      : porteeChoisie !== "tous" && porteeChoisie !== "general" && !boards.some((b) => b.id === porteeChoisie) && tableaux.charge
        ? "general"
        : porteeChoisie;
  const tableau = boards.find((b) => b.id === portee);
  const labelPortee = portee === "tous" ? "Toutes les tâches" : tableau ? libelleTableau(tableau) : "Général";

  const atelier: Atelier = {
    entrepriseId: entreprise?.id ?? "",
    taches: liste,
    tableaux: boards,
    setTaches: taches.setLignes,
    setTableaux: tableaux.setLignes,
    recharger: taches.recharger,
    rechargerTableaux: tableaux.recharger,
  };

  useEffect(() => {
    if (ouvrirNouveau) setFormulaire({});
  }, [ouvrirNouveau]);
  useIntention("tache", () => setFormulaire({}));
  useEffect(() => {
    if (!ouvrir || ouvrirFait.current || !liste.some((t) => t.id === ouvrir)) return;
    ouvrirFait.current = true;
    setOuverte(ouvrir);
  }, [ouvrir, liste]);

  const labelDe = (t: Tache) => {
    const b = boards.find((x) => x.id === t.tableau_id);
    return b ? libelleTableau(b) : "Général";
  };
  // What every render would otherwise take from each task again: searched texts, labels and counts,
  // once per change of the tasks (or of the day); a key typed or a filter chosen then only filters.
  const index = useMemo(
    () => indexerTaches(liste, boards, multi, moi, nomMembre, labelDe),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [liste, boards, multi, moi, nomMembre, aujourdhui],
  );
  const { etiquettes, maJournee } = index;
  const filtrees = useMemo(
    () =>
      filtrerTaches(
        liste.filter((t) => dansPortee(t, portee, boards)),
        filtres,
        moi,
        multi,
        index.texte,
      ),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [index, portee, filtres, aujourdhui],
  );
  const visibles = useMemo(
    () => (filtres.filtre === "faites" ? filtrees : filtrees.filter((t) => !estFaiteAncienne(t))),
    [filtrees, filtres.filtre],
  );
  const actifs = filtres.filtre !== "toutes" || filtres.personne || filtres.etiquette;
  const tacheOuverte = liste.find((t) => t.id === ouverte);

  const menuPortee = [
    ...(vue !== "tableau" ? [{ nom: "Toutes les tâches", actif: portee === "tous", action: () => setPortee("tous") }] : []),
    { nom: `Général · ${index.ouvertesGeneral}`, actif: portee === "general", action: () => setPortee("general") },
    ...boards.map((b) => ({
      nom: `${libelleTableau(b)} · ${index.ouvertesParTableau.get(b.id) ?? 0}`,
      actif: portee === b.id,
      action: () => setPortee(b.id),
    })),
    "-" as const,
    { nom: "Nouveau tableau", icone: "plus", action: () => setFormTableau("nouveau") },
    ...(tableau ? [{ nom: "Renommer ce tableau", icone: "crayon", action: () => setFormTableau(tableau) }] : []),
    ...(tableau
      ? [
          {
            nom: "Supprimer ce tableau",
            icone: "poubelle",
            danger: true,
            action: async () => {
              if (await supprimerTableau(atelier, tableau)) setPortee("general");
            },
          },
        ]
      : []),
  ];
  const menuFiltres = [
    ...FILTRES_TACHES.map((f) => ({ nom: f.nom, actif: filtres.filtre === f.id, action: () => setFiltres({ ...filtres, filtre: f.id }) })),
    "-" as const,
    { nom: "Assignée à : Tout le monde", actif: !filtres.personne, action: () => setFiltres({ ...filtres, personne: "" }) },
    ...membres.map((m) => ({
      nom: `Assignée à : ${m.profils?.nom || "Ancien membre"}`,
      actif: filtres.personne === m.user_id,
      action: () => setFiltres({ ...filtres, personne: m.user_id }),
    })),
    { nom: "Assignée à : Personne", actif: filtres.personne === "-", action: () => setFiltres({ ...filtres, personne: "-" }) },
    "-" as const,
    { nom: "Étiquette : Toutes les étiquettes", actif: !filtres.etiquette, action: () => setFiltres({ ...filtres, etiquette: "" }) },
    ...etiquettes.map((e) => ({
      nom: `Étiquette : ${e}`,
      actif: filtres.etiquette === e,
      action: () => setFiltres({ ...filtres, etiquette: e }),
    })),
    ...(actifs
      ? ["-" as const, { nom: "Tout afficher", action: () => setFiltres({ ...filtres, filtre: "toutes", personne: "", etiquette: "" }) }]
      : []),
  ];
  const choisirTri = (id: string) => {
    if (id === tri) setCroissant(!croissant);
    else {
      setTri(id);
      setCroissant(!(id === "creation" || id === "avancement"));
    }
  };
  const menuTri = [
    ...TRIS_TACHES.map((t) => ({
      nom: t.nom,
      actif: tri === t.id,
      action: () => {
        setTri(t.id);
        setCroissant(!(t.id === "creation" || t.id === "avancement"));
      },
    })),
    ...(tri !== "manuel"
      ? [
          "-" as const,
          { nom: "Ordre croissant", actif: croissant, action: () => setCroissant(true) },
          { nom: "Ordre décroissant", actif: !croissant, action: () => setCroissant(false) },
        ]
      : []),
  ];

  const commun = {
    atelier,
    visibles,
    multi,
    moi,
    labelDe,
    tousLesTableaux: portee === "tous",
    ouvrir: (t: Tache) => setOuverte(t.id),
    commentaires: commentaires.lignes,
  };
  return (
    <Page
      titre={
        <MenuActions
          libelle={
            <>
              {labelPortee} <Icone nom="bas" taille={14} />
            </>
          }
          titre="Tableaux"
          items={menuPortee}
          variante="discret"
          classeBouton={styles.titrePortee}
        />
      }
      actions={
        <div className={styles.outils}>
          <SegmentPeriode valeur={vue} options={VUES} onChange={setVue} />
          <label className={`tableau-recherche ${styles.recherche}`}>
            <Icone nom="recherche" taille={16} />
            <input
              type="search"
              placeholder="Rechercher une tâche"
              aria-label="Rechercher une tâche"
              value={filtres.recherche}
              onChange={(e) => setFiltres({ ...filtres, recherche: e.target.value })}
              onKeyDown={(e) => {
                if (e.key === "Escape") {
                  setFiltres({ ...filtres, recherche: "" });
                  (e.target as HTMLInputElement).blur();
                }
              }}
            />
          </label>
          <button
            type="button"
            className={filtres.filtre === "journee" ? "puce actif" : "puce"}
            title="Mes tâches d'aujourd'hui et celles en retard"
            onClick={() => setFiltres({ ...filtres, filtre: filtres.filtre === "journee" ? "toutes" : "journee" })}
          >
            Ma journée{maJournee > 0 ? ` · ${maJournee}` : ""}
          </button>
          <MenuActions libelle="Afficher :" titre="Afficher :" items={menuFiltres} taille="petit" />
          {vue === "liste" && (
            <MenuActions
              libelle={<Icone nom="grille" taille={16} />}
              titre={`Trier : ${TRIS_TACHES.find((t) => t.id === tri)?.nom ?? ""}`}
              items={menuTri}
              taille="petit"
            />
          )}
          <Bouton variante="principal" icone="plus" onClick={() => setFormulaire({})}>
            Nouvelle tâche
          </Bouton>
        </div>
      }
    >
      {vue === "tableau" ? (
        <Kanban {...commun} tableau={tableau} colonnes={tableau?.colonnes ?? COLONNES_DEFAUT} />
      ) : vue === "calendrier" ? (
        <CalendrierTaches
          {...commun}
          taches={filtrees}
          nouvelle={(echeance) => setFormulaire({ echeance })}
          sansDate={() => {
            setVue("liste");
            setTri("echeance");
            setCroissant(false);
          }}
        />
      ) : (
        <ListeTaches
          {...commun}
          tableau={tableau}
          tri={tri}
          croissant={croissant}
          choisirTri={choisirTri}
          filtres={filtres}
          charge={taches.charge}
          aucuneTache={taches.charge && liste.length === 0}
        />
      )}
      {formulaire && (
        <FormulaireTache
          atelier={atelier}
          tableau={tableau}
          label={labelPortee}
          echeance={formulaire.echeance}
          moi={moi}
          onFermer={() => setFormulaire(null)}
        />
      )}
      {formTableau && (
        <FormulaireTableau
          atelier={atelier}
          tableau={formTableau === "nouveau" ? undefined : formTableau}
          onFermer={() => setFormTableau(null)}
          onCree={(b) => setPortee(b.id)}
        />
      )}
      {tacheOuverte && (
        <TiroirTache
          atelier={atelier}
          tache={tacheOuverte}
          multi={multi}
          label={labelDe(tacheOuverte)}
          commentaires={commentaires.lignes.filter((c) => c.tache_id === tacheOuverte.id)}
          etiquettes={etiquettes}
          ouvrir={(id) => setOuverte(id)}
          onFermer={() => setOuverte(null)}
          aujourdhui={jourIso()}
        />
      )}
    </Page>
  );
}
