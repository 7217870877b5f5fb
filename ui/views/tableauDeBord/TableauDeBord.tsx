// The dashboard, first page of every firm: the member's own blocks on a six-column grid, composed in
// edit mode (library, moving by the handle, widths, settings, removal) and kept per computer and account.
import { useEffect, useRef, useState } from "react";
import { Badge, Bouton, Carte, Icone, MenuActions, Modale, Page, Vide, dateLongue, useContexte } from "../../kit";
import { Bloc } from "./Blocs";
import {
  blocVisible,
  chiffreDuBloc,
  chiffresVisibles,
  coteSous,
  definitionBloc,
  deplacer,
  dispositionParDefaut,
  GROUPES_BLOCS,
  nouveauBloc,
  TAILLES_BLOCS,
  typesOfferts,
  type Bloc as BlocDisposition,
  type Cote,
  type TypeBloc,
} from "./disposition";
import { useDisposition } from "./useDisposition";
import styles from "./tableauDeBord.module.css";

const BORD_DEFILEMENT = 70;
const PAS_DEFILEMENT = 14;
const CADENCE_MS = 16;

function salutation(heure: number): string {
  return heure < 5 ? "Bonne nuit" : heure < 18 ? "Bonjour" : "Bonsoir";
}

function zoneDefilement(depuis: HTMLElement | null): HTMLElement {
  for (let e = depuis?.parentElement ?? null; e; e = e.parentElement) {
    const style = getComputedStyle(e);
    if (/(auto|scroll)/.test(style.overflowY) && e.scrollHeight > e.clientHeight) return e;
  }
  return (document.scrollingElement as HTMLElement | null) ?? document.documentElement;
}

// `y` is the pointer's height once it has moved: until then the page does not scroll.
interface Glisse {
  id: string;
  cible: { id: string; cote: Cote } | null;
  y: number | null;
}

export default function TableauDeBord() {
  const { entreprise, profil, session, voit } = useContexte();
  if (!entreprise) return null;
  return (
    <Tableau entrepriseId={entreprise.id} userId={session?.user.id} prenom={(profil?.nom ?? "").trim().split(/\s+/)[0] ?? ""} voit={voit} />
  );
}

function Tableau({
  entrepriseId,
  userId,
  prenom,
  voit,
}: {
  entrepriseId: string;
  userId: string | undefined;
  prenom: string;
  voit: (p: string) => boolean;
}) {
  const [disposition, changer] = useDisposition(entrepriseId, userId);
  const [edition, setEdition] = useState(false);
  const [bibliotheque, setBibliotheque] = useState(false);
  const [glisse, setGlisse] = useState<Glisse | null>(null);
  const [nouveau, setNouveau] = useState<string | null>(null);
  const grille = useRef<HTMLDivElement>(null);
  const glisseRef = useRef(glisse);
  useEffect(() => {
    glisseRef.current = glisse;
  });
  const visibles = disposition.filter((b) => blocVisible(b, voit));

  const majReglages = (id: string, r: Record<string, unknown>) =>
    changer(disposition.map((b) => (b.id === id ? { ...b, reglages: { ...b.reglages, ...r } } : b)));

  const ajouter = (type: TypeBloc) => {
    const bloc = nouveauBloc(type, disposition, voit);
    changer([...disposition, bloc]);
    setBibliotheque(false);
    setNouveau(bloc.id);
    setTimeout(() => document.querySelector(`[data-bloc="${bloc.id}"]`)?.scrollIntoView({ behavior: "smooth", block: "nearest" }), 80);
  };

  useEffect(() => {
    if (!glisse) return;
    document.body.classList.add("tbord-en-glisse");
    const zone = zoneDefilement(grille.current);
    const defiler = setInterval(() => {
      const boite = zone.getBoundingClientRect();
      const haut = zone === document.scrollingElement ? 0 : boite.top;
      const bas = zone === document.scrollingElement ? window.innerHeight : boite.bottom;
      const y = glisseRef.current?.y ?? null;
      if (y === null) return;
      if (y < haut + BORD_DEFILEMENT) zone.scrollTop -= PAS_DEFILEMENT;
      else if (y > bas - BORD_DEFILEMENT) zone.scrollTop += PAS_DEFILEMENT;
    }, CADENCE_MS);
    const bouger = (e: PointerEvent) => {
      const sous = (document.elementFromPoint(e.clientX, e.clientY) as HTMLElement | null)?.closest<HTMLElement>("[data-bloc]");
      const id = sous?.dataset.bloc;
      const bloc = id ? disposition.find((b) => b.id === id) : undefined;
      const cible =
        bloc && sous && bloc.id !== glisse.id
          ? { id: bloc.id, cote: coteSous(bloc.taille, sous.getBoundingClientRect(), e.clientX, e.clientY) }
          : null;
      setGlisse((g) => (g ? { ...g, cible, y: e.clientY } : g));
    };
    const lacher = () => {
      const g = glisseRef.current;
      setGlisse(null);
      if (g?.cible) changer(deplacer(disposition, g.id, g.cible.id, g.cible.cote));
    };
    const touche = (e: KeyboardEvent) => {
      if (e.key === "Escape") setGlisse(null);
    };
    window.addEventListener("pointermove", bouger);
    window.addEventListener("pointerup", lacher);
    window.addEventListener("keydown", touche);
    return () => {
      document.body.classList.remove("tbord-en-glisse");
      clearInterval(defiler);
      window.removeEventListener("pointermove", bouger);
      window.removeEventListener("pointerup", lacher);
      window.removeEventListener("keydown", touche);
    };
  }, [glisse?.id]); // eslint-disable-line react-hooks/exhaustive-deps

  const aujourdhui = dateLongue(new Date());
  const offerts = typesOfferts(voit);
  const presents = new Set(disposition.filter((b) => blocVisible(b, voit)).map((b) => b.type));

  return (
    <Page
      titre={`${salutation(new Date().getHours())}${prenom ? ` ${prenom}` : ""}`}
      sous={edition ? "Glisse les blocs par leur poignée pour les ranger." : `${aujourdhui.charAt(0).toUpperCase()}${aujourdhui.slice(1)}`}
      actions={
        edition ? (
          <>
            <Bouton icone="plus" onClick={() => setBibliotheque(true)}>
              Ajouter un bloc
            </Bouton>
            <Bouton
              variante="principal"
              icone="check"
              onClick={() => {
                setEdition(false);
                setGlisse(null);
              }}
            >
              Terminé
            </Bouton>
            <MenuActions
              items={[{ nom: "Revenir au tableau par défaut", icone: "echange", action: () => changer(dispositionParDefaut()) }]}
            />
          </>
        ) : (
          <Bouton icone="crayon" onClick={() => setEdition(true)}>
            Personnaliser
          </Bouton>
        )
      }
    >
      {visibles.length === 0 ? (
        <Carte>
          <Vide
            icone="grille"
            titre="Ton tableau de bord est vide"
            texte="Ajoute les blocs dont tu as besoin, dans l'ordre que tu veux."
            action={
              <Bouton
                variante="principal"
                icone="plus"
                onClick={() => {
                  setEdition(true);
                  setBibliotheque(true);
                }}
              >
                Ajouter un bloc
              </Bouton>
            }
          />
        </Carte>
      ) : (
        <div ref={grille} className={`${styles.grille} ${edition ? styles.edition : ""}`}>
          {visibles.map((b) => (
            <div
              key={b.id}
              data-bloc={b.id}
              className={[
                styles.place,
                styles[`t${b.taille}`],
                glisse?.id === b.id && styles.glisse,
                glisse?.cible?.id === b.id && styles[glisse.cible.cote],
                nouveau === b.id && styles.nouveau,
              ]
                .filter(Boolean)
                .join(" ")}
            >
              {edition && (
                <BarreBloc
                  bloc={b}
                  voit={voit}
                  onGlisser={() => setGlisse({ id: b.id, cible: null, y: null })}
                  onTaille={(taille) => changer(disposition.map((x) => (x.id === b.id ? { ...x, taille } : x)))}
                  onRetirer={() => changer(disposition.filter((x) => x.id !== b.id))}
                  onChiffre={(quoi) => majReglages(b.id, { quoi })}
                />
              )}
              <div className={styles.contenu} inert={edition || undefined}>
                <Bloc bloc={b} majReglages={(r) => majReglages(b.id, r)} />
              </div>
            </div>
          ))}
        </div>
      )}
      {bibliotheque && (
        <Modale titre="Ajouter un bloc" onFermer={() => setBibliotheque(false)}>
          <div className={styles.bibliotheque}>
            {GROUPES_BLOCS.map((groupe) => {
              const types = offerts.filter((d) => d.groupe === groupe);
              if (types.length === 0) return null;
              return (
                <section key={groupe}>
                  <h4>{groupe}</h4>
                  {types.map((d) => (
                    <div key={d.type} className={styles.offre}>
                      <Icone nom={d.icone} taille={20} />
                      <span className={styles.offreTextes}>
                        <strong>{d.nom}</strong>
                        <span className="doux">{d.phrase}</span>
                      </span>
                      {!d.plusieurs && presents.has(d.type) ? (
                        <Badge ton="vert">Sur le tableau</Badge>
                      ) : (
                        <Bouton onClick={() => ajouter(d.type)}>{d.plusieurs && presents.has(d.type) ? "Encore un" : "Ajouter"}</Bouton>
                      )}
                    </div>
                  ))}
                </section>
              );
            })}
          </div>
        </Modale>
      )}
    </Page>
  );
}

function BarreBloc({
  bloc,
  voit,
  onGlisser,
  onTaille,
  onRetirer,
  onChiffre,
}: {
  bloc: BlocDisposition;
  voit: (p: string) => boolean;
  onGlisser: () => void;
  onTaille: (t: BlocDisposition["taille"]) => void;
  onRetirer: () => void;
  onChiffre: (quoi: string) => void;
}) {
  const nom = definitionBloc(bloc.type).nom;
  return (
    <div className={styles.barre}>
      <button
        type="button"
        className={styles.poignee}
        aria-label={`Déplacer « ${nom} »`}
        title="Glisser pour déplacer"
        onPointerDown={(e) => {
          if (e.button === 0) {
            e.preventDefault();
            onGlisser();
          }
        }}
      >
        <span aria-hidden="true">⠿</span>
        {bloc.type !== "chiffre" && "Déplacer"}
      </button>
      {bloc.type === "chiffre" && (
        <select aria-label="Chiffre affiché" value={chiffreDuBloc(bloc)} onChange={(e) => onChiffre(e.target.value)}>
          {chiffresVisibles(voit).map((c) => (
            <option key={c.id} value={c.id}>
              {c.nom}
            </option>
          ))}
        </select>
      )}
      <span className={styles.tailles}>
        {TAILLES_BLOCS.map((t) => (
          <button
            key={t.taille}
            type="button"
            title={t.aide}
            className={bloc.taille === t.taille ? styles.actif : undefined}
            aria-pressed={bloc.taille === t.taille}
            onClick={() => onTaille(t.taille)}
          >
            {t.nom}
          </button>
        ))}
      </span>
      <Bouton variante="discret" icone="fermer" aria-label={`Retirer « ${nom} »`} title="Retirer du tableau" onClick={onRetirer} />
    </div>
  );
}
