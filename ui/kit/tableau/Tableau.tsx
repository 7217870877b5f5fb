// The list component: search, filter chips, sorting, pages of 50 rows, selection, bulk actions, CSV
// export; over rows held in the page, or over a table read through the service a page at a time.
import { useEffect, useMemo, useRef, useState, type Key, type ReactNode } from "react";
import { texteErreur } from "../../donnees/fichiers";
import type { SourceTableau } from "../../donnees/sourceTableau";
import { exporterCsv } from "../../pdf/csv";
import { Bouton } from "../Bouton";
import { nombreFr, texteCompte } from "../format";
import { Icone } from "../Icone";
import { MenuActions } from "../MenuActions";
import { Squelette } from "../Squelette";
import { toast } from "../toast";
import { colonnesExportees, nomExport, tableExport, TOUT, type Colonne, type FiltreTableau, type Tri } from "./logique";
import { useListe } from "./useListe";

export interface ActionTableau<L> {
  nom: string;
  icone?: string;
  danger?: boolean;
  action: (lignes: L[]) => Promise<unknown> | unknown;
}

export interface ProprietesTableau<L> {
  /** The rows, held in the page; or, instead, the table that `source` reads a page at a time. */
  lignes?: L[];
  source?: SourceTableau<L>;
  colonnes: Colonne<L>[];
  cle: (ligne: L) => Key;
  recherche?: (ligne: L) => string;
  filtres?: FiltreTableau<L>[];
  onLigne?: (ligne: L) => void;
  vide?: ReactNode;
  parPage?: number;
  triInitial?: Tri;
  outils?: ReactNode;
  classeLigne?: (ligne: L) => string | undefined;
  unite?: [string, string];
  selection?: boolean;
  actions?: ActionTableau<L>[];
  exporter?: string;
  charge?: boolean;
}

function CaseTout({ etat, ...reste }: { etat: "tout" | "partiel" | "rien"; title: string; onChange: () => void; disabled: boolean }) {
  const ref = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (ref.current) ref.current.indeterminate = etat === "partiel";
  }, [etat]);
  return <input ref={ref} type="checkbox" aria-label="Tout sélectionner" checked={etat === "tout"} {...reste} />;
}

export function Tableau<L>({
  lignes,
  source,
  colonnes,
  cle,
  recherche,
  filtres = [],
  onLigne,
  vide,
  parPage = 50,
  triInitial,
  outils,
  classeLigne,
  unite = ["élément", "éléments"],
  selection,
  actions = [],
  exporter,
  charge = true,
}: ProprietesTableau<L>) {
  const [texte, setTexte] = useState("");
  const [filtreChoisi, setFiltreChoisi] = useState(TOUT);
  const [tri, setTri] = useState<Tri | null>(triInitial ?? null);
  const [pageDemandee, setPage] = useState(0);
  const [choisies, setChoisies] = useState<Map<Key, L>>(() => new Map());
  const [enCours, setEnCours] = useState<string | null>(null);
  const [dejaCharge, setDejaCharge] = useState(false);

  const visibles = useMemo(() => colonnes.filter((c) => !c.cache), [colonnes]);
  const filtre = filtres.find((f) => f.id === filtreChoisi);
  const liste = useListe(
    { lignes, source, colonnes: visibles, recherche, filtres },
    { texte, filtre: filtre as FiltreTableau<unknown> | undefined, tri, page: pageDemandee, parPage },
    filtreChoisi,
  );
  const { surPage, total, page, pages, puces } = liste;
  if (liste.charge && !dejaCharge) setDejaCharge(true);
  useEffect(() => {
    if (liste.charge && pageDemandee > pages - 1) setPage(pages - 1);
  }, [liste.charge, pageDemandee, pages]);

  const selectionPossible = Boolean(selection) || actions.length > 0;
  // rows held in the page keep their selection through a search and count only while shown; a list
  // read through the service empties its selection when its choices change
  const choisiesAffichees = liste.affichees ? liste.affichees.filter((l) => choisies.has(cle(l))) : [...choisies.values()];
  const nChoisies = choisiesAffichees.length;
  const etatTout = nChoisies === 0 ? "rien" : nChoisies === total ? "tout" : "partiel";

  const choixListe = `${texte}\n${filtreChoisi}`;
  const [choixSelection, setChoixSelection] = useState(choixListe);
  if (choixSelection !== choixListe) {
    setChoixSelection(choixListe);
    if (source && choisies.size > 0) setChoisies(new Map());
  }

  useEffect(() => {
    if (choisies.size === 0) return;
    const surTouche = (e: KeyboardEvent) => {
      if (e.key === "Escape") setChoisies(new Map());
    };
    window.addEventListener("keydown", surTouche);
    return () => window.removeEventListener("keydown", surTouche);
  }, [choisies]);

  const basculer = (ligne: L) =>
    setChoisies((avant) => {
      const apres = new Map(avant);
      const k = cle(ligne);
      if (apres.has(k)) apres.delete(k);
      else apres.set(k, ligne);
      return apres;
    });
  // rows held in the page are all chosen at once; a list read through the service is read to its end first
  const toutChoisir = async () => {
    try {
      setChoisies(new Map((liste.affichees ?? (await liste.toutes())).map((l) => [cle(l), l])));
    } catch (e) {
      toast(texteErreur(e));
    }
  };
  const rienChoisir = () => setChoisies(new Map());

  const exporterListe = async () => {
    if (!exporter) return;
    try {
      const aExporter = nChoisies > 0 ? choisiesAffichees : await liste.toutes();
      const chemin = await exporterCsv(nomExport(exporter), tableExport(colonnesExportees(colonnes), aExporter));
      if (chemin) toast(`${texteCompte(aExporter.length, unite[0], unite[1])} exporté${aExporter.length > 1 ? "s" : ""}`);
    } catch (e) {
      toast(texteErreur(e));
    }
  };

  const lancerAction = async (action: ActionTableau<L>) => {
    setEnCours(action.nom);
    try {
      await action.action(choisiesAffichees);
      setChoisies(new Map());
    } catch (e) {
      toast(texteErreur(e));
    } finally {
      setEnCours(null);
    }
  };

  const choisirFiltre = (id: string) => {
    setFiltreChoisi(id);
    setPage(0);
  };
  const triable = (c: Colonne<L>) => Boolean(source ? c.ordre : c.tri);
  const cliquerEntete = (i: number) => {
    if (!triable(visibles[i])) return;
    setTri((avant) => (avant && avant.col === i ? { col: i, desc: !avant.desc } : { col: i, desc: true }));
  };

  const plusChoisi = puces.plus.find((p) => p.filtre.id === filtreChoisi);
  const cherchable = Boolean(recherche || source?.recherche);
  const avecOutils = Boolean(cherchable || filtres.length > 0 || outils || exporter);
  const boutonExport = exporter && (
    <Bouton
      icone="telecharger"
      disabled={total === 0}
      title={nChoisies > 0 ? "Exporter la sélection (CSV)" : "Exporter la liste (CSV, pour Excel)"}
      onClick={() => void exporterListe()}
    >
      Exporter
    </Bouton>
  );

  return (
    <div className="tableau">
      {avecOutils && (
        <div className="tableau-outils">
          {cherchable && (
            <label className="tableau-recherche">
              <Icone nom="recherche" taille={16} />
              <input
                type="search"
                placeholder="Rechercher"
                value={texte}
                onChange={(e) => {
                  setTexte(e.target.value);
                  setPage(0);
                }}
              />
            </label>
          )}
          {filtres.length > 0 && (
            <div className="tableau-puces">
              <button type="button" className={filtreChoisi === TOUT ? "puce actif" : "puce"} onClick={() => choisirFiltre(TOUT)}>
                Tout · {nombreFr(puces.total)}
              </button>
              {puces.puces.map(({ filtre: f, n }) => (
                <button
                  key={f.id}
                  type="button"
                  className={filtreChoisi === f.id ? "puce actif" : "puce"}
                  onClick={() => choisirFiltre(f.id)}
                >
                  {f.nom} · {nombreFr(n)}
                </button>
              ))}
              {puces.plus.length > 0 && (
                <MenuActions
                  classeBouton={plusChoisi ? "puce actif" : "puce"}
                  libelle={plusChoisi ? `${plusChoisi.filtre.nom} · ${nombreFr(plusChoisi.n)}` : "Plus"}
                  titre="Autres filtres"
                  items={puces.plus.map(({ filtre: f, n }) => ({
                    nom: `${f.nom} · ${nombreFr(n)}`,
                    actif: f.id === filtreChoisi,
                    action: () => choisirFiltre(f.id),
                  }))}
                />
              )}
            </div>
          )}
          {outils}
          <span className="tableau-compte doux">{texteCompte(total, unite[0], unite[1])}</span>
          {boutonExport}
        </div>
      )}

      {nChoisies > 0 && (
        <div className="tableau-selection">
          <span>
            {nombreFr(nChoisies)} sélectionné{nChoisies > 1 ? "s" : ""}
          </span>
          {nChoisies < total && (
            <Bouton variante="discret" onClick={() => void toutChoisir()}>
              Tout sélectionner ({nombreFr(total)})
            </Bouton>
          )}
          {boutonExport}
          {actions.map((a) => (
            <Bouton
              key={a.nom}
              icone={a.icone}
              variante={a.danger ? "danger" : "normal"}
              disabled={enCours !== null}
              onClick={() => void lancerAction(a)}
            >
              {enCours === a.nom ? `${a.nom}…` : a.nom}
            </Bouton>
          ))}
          <Bouton
            variante="discret"
            icone="fermer"
            title="Tout désélectionner (Échap)"
            aria-label="Tout désélectionner"
            onClick={rienChoisir}
          />
        </div>
      )}

      {!charge || !dejaCharge ? (
        <Squelette type="tableau" lignes={Math.min(parPage, 8)} />
      ) : surPage.length === 0 ? (
        <div className="tableau-vide">{vide ?? <strong>Rien ici</strong>}</div>
      ) : (
        <table>
          <thead>
            <tr>
              {selectionPossible && (
                <th className="tableau-case">
                  <CaseTout
                    etat={etatTout}
                    disabled={total === 0}
                    title={etatTout === "tout" ? "Tout désélectionner" : `Sélectionner les ${nombreFr(total)}`}
                    onChange={etatTout === "tout" ? rienChoisir : () => void toutChoisir()}
                  />
                </th>
              )}
              {visibles.map((c, i) => (
                <th
                  key={i}
                  className={[c.nombre && "nombre", triable(c) && "triable"].filter(Boolean).join(" ") || undefined}
                  style={c.largeur !== undefined ? { width: c.largeur } : undefined}
                  onClick={() => cliquerEntete(i)}
                  aria-sort={tri?.col === i ? (tri.desc ? "descending" : "ascending") : undefined}
                >
                  {c.titre}
                  {tri?.col === i && triable(c) && <span className="tri">{tri.desc ? " ↓" : " ↑"}</span>}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {surPage.map((ligne) => {
              const k = cle(ligne);
              const choisie = choisies.has(k);
              const cliquable = Boolean(onLigne) || selectionPossible;
              const classes = [cliquable && "cliquable", choisie && "choisie", classeLigne?.(ligne)].filter(Boolean).join(" ");
              return (
                <tr
                  key={k}
                  className={classes || undefined}
                  onClick={() => {
                    if (onLigne) onLigne(ligne);
                    else if (selectionPossible) basculer(ligne);
                  }}
                >
                  {selectionPossible && (
                    <td className="tableau-case" onClick={(e) => e.stopPropagation()}>
                      <input type="checkbox" aria-label="Sélectionner" checked={choisie} onChange={() => basculer(ligne)} />
                    </td>
                  )}
                  {visibles.map((c, i) => (
                    <td key={i} className={c.nombre ? "nombre" : undefined}>
                      {c.rendu?.(ligne)}
                    </td>
                  ))}
                </tr>
              );
            })}
          </tbody>
        </table>
      )}

      {charge && dejaCharge && pages > 1 && (
        <div className="tableau-pied">
          <span>
            {nombreFr(page * parPage + 1)}–{nombreFr(Math.min((page + 1) * parPage, total))} sur {nombreFr(total)}
          </span>
          <Bouton disabled={page === 0} onClick={() => setPage(page - 1)}>
            Précédent
          </Bouton>
          <Bouton disabled={page >= pages - 1} onClick={() => setPage(page + 1)}>
            Suivant
          </Bouton>
        </div>
      )}
    </div>
  );
}
