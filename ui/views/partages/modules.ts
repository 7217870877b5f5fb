// The firm's modules as the main screen hands them to the team page and the settings page.

export interface ModuleCatalogue {
  id: string;
  nom: string;
  description: string;
  icone: string;
}

/** What the main screen knows of the modules, handed to the page: the catalogue and the firm's own. */
export interface CatalogueModules {
  modules: ModuleCatalogue[];
  /** The modules the firm has switched on. */
  actifs: (entreprise: { slug?: string | null; modules?: unknown } | null) => string[];
  /** Whether the firm may use the creation pages. */
  creation: (entreprise: { slug?: string | null } | null) => boolean;
}
